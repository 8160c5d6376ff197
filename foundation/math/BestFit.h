#pragma once

#include "foundation/math/SmallMatrix.h"

#include <cstdint>
#include <vector>

// Fitting model parameters to stored samples by least squares.
namespace bestfit {

// Stores the samples and the parameter vector; a model derives from it and
// says how to solve and how to evaluate one sample.
class AbstractBestFit
{
public:
   AbstractBestFit(std::uint32_t parameterCount, std::uint32_t rowSize);
   virtual ~AbstractBestFit() = default;
   AbstractBestFit(const AbstractBestFit&) = delete;
   AbstractBestFit& operator=(const AbstractBestFit&) = delete;

   // Drops all samples and sets every parameter to 0.
   virtual void Clear();
   // Erases one sample (the later ones move up); an index outside is ignored.
   virtual void Remove(int index);
   // The argument is not used by the linear fit (callers pass null).
   virtual bool Solve(const smx::VectorBase<double>* start) = 0;
   // A new count replaces the parameters (values undefined until Clear or Solve).
   virtual void SetParameterCount(int n);
   // The model's value for one sample.
   virtual double CalcFunction(const smx::VectorHeap<double>& parameters, const std::vector<double>& sample) const = 0;

   // One sample of row-size values (the source must hold that many).
   void AddData(const smx::VectorBase<float>& values);
   void AddData(const smx::VectorBase<double>& values);
   // The vector as one sample, whatever its length.
   void AddData(const std::vector<double>& sample);
   void AddData(double a, double b);

   // CalcFunction of the parameters on sample index.
   double SelfCheck(int index) const;

   const smx::VectorHeap<double>& GetParameters() const noexcept { return m_parameters; }
   std::uint32_t GetParameterCount() const noexcept { return m_parameters.GetSize(); }
   std::uint32_t GetRowSize() const noexcept { return m_rowSize; }
   std::size_t GetSampleCount() const noexcept { return m_samples.size(); }
   const std::vector<std::vector<double>>& GetSamples() const noexcept { return m_samples; }

protected:
   std::uint32_t m_rowSize;
   smx::VectorHeap<double> m_parameters;
   std::vector<std::vector<double>> m_samples;
};

// A model linear in its parameters, solved through the normal equations and a
// Cholesky decomposition: p minimises the sum of (x(s)·p - y(s))².
class AbstractBestFitLinear : public AbstractBestFit
{
public:
   AbstractBestFitLinear(std::uint32_t parameterCount, std::uint32_t rowSize);

   // False when the normal matrix is singular (fewer independent samples than
   // parameters); the parameters are then not meaningful.
   bool Solve(const smx::VectorBase<double>* start) override;

   // The sample's row of the design matrix, one value per parameter.
   virtual void CalcX(const std::vector<double>& sample, smx::VectorBase<double>& row) const = 0;
   // The sample's target value; by default its last value.
   virtual double CalcY(const std::vector<double>& sample) const;
};

} // namespace bestfit
