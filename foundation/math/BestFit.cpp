/*
 * Stores samples and fits a linear model to them by least squares. Solve asks the derived model
 * for the design row and target of each stored sample, sums them into the normal equations and has
 * smx::Cholesky solve these. The result lands in m_parameters, which SelfCheck feeds back to the
 * model's CalcFunction. Adding or removing samples leaves the parameters alone until the next
 * Solve.
 */
#include "foundation/math/BestFit.h"

namespace bestfit {

AbstractBestFit::AbstractBestFit(std::uint32_t parameterCount, std::uint32_t rowSize)
   : m_rowSize(rowSize), m_parameters(parameterCount)
{
}

void AbstractBestFit::Clear()
{
   m_samples.clear();
   m_parameters.Fill(0.0);
}

void AbstractBestFit::Remove(int index)
{
   if (index < 0 || static_cast<std::size_t>(index) >= m_samples.size()) {
      return;
   }
   m_samples.erase(m_samples.begin() + index);
}

void AbstractBestFit::SetParameterCount(int n)
{
   if (n < 0 || static_cast<std::uint32_t>(n) == m_parameters.GetSize()) {
      return;
   }
   m_parameters = smx::VectorHeap<double>(static_cast<std::uint32_t>(n));
}

void AbstractBestFit::AddData(const smx::VectorBase<float>& values)
{
   // Starts as zeros, so a short source is padded and a long one cut: with row size 3, the values
   // 4, 5 are stored as 4, 5, 0.
   std::vector<double> sample(m_rowSize);
   for (std::uint32_t i = 0; i < m_rowSize && i < values.GetSize(); ++i) {
      sample[i] = static_cast<double>(values[i]);
   }
   m_samples.push_back(std::move(sample));
}

void AbstractBestFit::AddData(const smx::VectorBase<double>& values)
{
   std::vector<double> sample(m_rowSize);
   for (std::uint32_t i = 0; i < m_rowSize && i < values.GetSize(); ++i) {
      sample[i] = values[i];
   }
   m_samples.push_back(std::move(sample));
}

void AbstractBestFit::AddData(const std::vector<double>& sample)
{
   m_samples.push_back(sample);
}

void AbstractBestFit::AddData(double a, double b)
{
   m_samples.push_back({a, b});
}

double AbstractBestFit::SelfCheck(int index) const
{
   if (index < 0 || static_cast<std::size_t>(index) >= m_samples.size()) {
      return 0.0;
   }
   return CalcFunction(m_parameters, m_samples[static_cast<std::size_t>(index)]);
}

AbstractBestFitLinear::AbstractBestFitLinear(std::uint32_t parameterCount, std::uint32_t rowSize)
   : AbstractBestFit(parameterCount, rowSize)
{
}

double AbstractBestFitLinear::CalcY(const std::vector<double>& sample) const
{
   return sample.empty() ? 0.0 : sample.back();
}

bool AbstractBestFitLinear::Solve(const smx::VectorBase<double>* /*start*/)
{
   const std::uint32_t n = m_parameters.GetSize();
   if (n == 0) {
      return false;
   }
   smx::MatrixHeap<double> a(n, n);
   // The right-hand side is summed in m_parameters itself, so a failed decomposition leaves these
   // sums there, not the previous parameters.
   smx::VectorHeap<double>& b = m_parameters;
   b.Fill(0.0);
   smx::VectorHeap<double> x(n);
   for (const std::vector<double>& s : m_samples) {
      // x is reused, so an entry CalcX leaves unset must count as 0 and not keep the previous
      // sample's value.
      x.Fill(0.0);
      CalcX(s, x);
      for (std::uint32_t i = 0; i < n; ++i) {
         for (std::uint32_t j = 0; j < n; ++j) {
            a[i][j] += x[i] * x[j];
         }
      }
      const double y = CalcY(s);
      for (std::uint32_t i = 0; i < n; ++i) {
         b[i] += y * x[i];
      }
   }
   // Cholesky compares mirrored elements exactly and reports failure on a difference in the last
   // bit.
   for (std::uint32_t i = 0; i < n; ++i) {
      for (std::uint32_t j = 0; j < i; ++j) {
         const double mean = (a[i][j] + a[j][i]) / 2.0;
         a[i][j] = mean;
         a[j][i] = mean;
      }
   }
   smx::MatrixHeap<double> l(n, n);
   const smx::Cholesky<double> cholesky(a, l);
   // Without samples the matrix is all zeros and the first pivot already fails here.
   if (!cholesky.IsSuccess()) {
      return false;
   }
   cholesky.Solve(b);
   return true;
}

} // namespace bestfit
