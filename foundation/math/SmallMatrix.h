#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// Small dense vectors and matrices for the least-squares fits.
namespace smx {

template <typename T>
class VectorBase
{
public:
   virtual ~VectorBase() = default;
   virtual std::uint32_t GetSize() const noexcept = 0;

   T& operator[](std::uint32_t i) noexcept { return m_data[i]; }
   const T& operator[](std::uint32_t i) const noexcept { return m_data[i]; }
   T* GetData() noexcept { return m_data; }
   const T* GetData() const noexcept { return m_data; }

   void Fill(T value) noexcept
   {
      for (std::uint32_t i = 0; i < GetSize(); ++i) {
         m_data[i] = value;
      }
   }

protected:
   explicit VectorBase(T* data = nullptr) noexcept : m_data(data) {}
   VectorBase(const VectorBase&) = delete;
   VectorBase& operator=(const VectorBase&) = delete;

   T* m_data;
};

// A vector of fixed size N whose elements live inside the object.
template <typename T, std::uint32_t N>
class Vector : public VectorBase<T>
{
public:
   Vector() noexcept : VectorBase<T>(m_elements) {}
   Vector(const Vector& other) noexcept : VectorBase<T>(m_elements)
   {
      for (std::uint32_t i = 0; i < N; ++i) {
         m_elements[i] = other.m_elements[i];
      }
   }
   Vector& operator=(const Vector& other) noexcept
   {
      for (std::uint32_t i = 0; i < N; ++i) {
         m_elements[i] = other.m_elements[i];
      }
      return *this;
   }
   std::uint32_t GetSize() const noexcept override { return N; }

private:
   T m_elements[N]{};
};

// A vector on the heap; its size is fixed at construction. The elements start
// at 0.
template <typename T>
class VectorHeap : public VectorBase<T>
{
public:
   explicit VectorHeap(std::uint32_t size) : m_elements(new T[size]()), m_size(size)
   {
      this->m_data = m_elements.get();
   }
   VectorHeap(VectorHeap&& other) noexcept
      : VectorBase<T>(other.m_data), m_elements(std::move(other.m_elements)), m_size(other.m_size)
   {
      other.m_data = nullptr;
      other.m_size = 0;
   }
   VectorHeap& operator=(VectorHeap&& other) noexcept
   {
      m_elements = std::move(other.m_elements);
      m_size = other.m_size;
      this->m_data = m_elements.get();
      other.m_data = nullptr;
      other.m_size = 0;
      return *this;
   }
   std::uint32_t GetSize() const noexcept override { return m_size; }

private:
   std::unique_ptr<T[]> m_elements;
   std::uint32_t m_size;
};

template <typename T>
class MatrixBase
{
public:
   virtual ~MatrixBase() = default;
   virtual std::uint32_t GetRowCount() const noexcept = 0;
   virtual std::uint32_t GetColCount() const noexcept = 0;

   virtual T* operator[](std::uint32_t row) noexcept = 0;
   virtual const T* operator[](std::uint32_t row) const noexcept = 0;

protected:
   MatrixBase() = default;
   MatrixBase(const MatrixBase&) = delete;
   MatrixBase& operator=(const MatrixBase&) = delete;
};

// A matrix of heap rows; the elements start at 0.
template <typename T>
class MatrixHeap : public MatrixBase<T>
{
public:
   MatrixHeap(std::uint32_t rows, std::uint32_t cols) : m_cols(cols)
   {
      m_rows.reserve(rows);
      for (std::uint32_t r = 0; r < rows; ++r) {
         m_rows.emplace_back(new T[cols]());
      }
   }
   std::uint32_t GetRowCount() const noexcept override { return static_cast<std::uint32_t>(m_rows.size()); }
   std::uint32_t GetColCount() const noexcept override { return m_cols; }
   T* operator[](std::uint32_t row) noexcept override { return m_rows[row].get(); }
   const T* operator[](std::uint32_t row) const noexcept override { return m_rows[row].get(); }

   void Fill(T value) noexcept
   {
      for (auto& row : m_rows) {
         for (std::uint32_t c = 0; c < m_cols; ++c) {
            row[c] = value;
         }
      }
   }

private:
   std::vector<std::unique_ptr<T[]>> m_rows;
   std::uint32_t m_cols;
};

// Cholesky decomposition A = L Lᵀ of a symmetric positive definite matrix,
// written into a separate square matrix (elements above the diagonal 0).
template <typename T>
class Cholesky
{
public:
   static constexpr T RelativePivot = T(1e-12);

   // l must be square with the size of a. a is read only.
   Cholesky(const MatrixBase<T>& a, MatrixBase<T>& l) noexcept : m_l(l), m_success(Decompose(a)) {}

   bool IsSuccess() const noexcept { return m_success; }

   // Solves L Lᵀ x = b in place; b must have the size of the matrix.
   void Solve(VectorBase<T>& b) const noexcept
   {
      const std::uint32_t n = m_l.GetRowCount();
      for (std::uint32_t i = 0; i < n; ++i) {
         T sum = b[i];
         for (std::uint32_t k = 0; k < i; ++k) {
            sum -= m_l[i][k] * b[k];
         }
         b[i] = sum / m_l[i][i];
      }
      for (std::uint32_t i = n; i-- > 0;) {
         T sum = b[i];
         for (std::uint32_t k = i + 1; k < n; ++k) {
            sum -= m_l[k][i] * b[k];
         }
         b[i] = sum / m_l[i][i];
      }
   }

private:
   bool Decompose(const MatrixBase<T>& a) noexcept
   {
      const std::uint32_t n = a.GetRowCount();
      if (a.GetColCount() != n || m_l.GetRowCount() != n || m_l.GetColCount() != n) {
         return false;
      }
      bool ok = true;
      for (std::uint32_t i = 0; i < n; ++i) {
         for (std::uint32_t j = 0; j < n; ++j) {
            m_l[i][j] = T{};
         }
      }
      for (std::uint32_t i = 0; i < n; ++i) {
         for (std::uint32_t j = 0; j < i; ++j) {
            if (a[i][j] != a[j][i]) {
               ok = false; // not symmetric
            }
            T sum = a[i][j];
            for (std::uint32_t k = 0; k < j; ++k) {
               sum -= m_l[j][k] * m_l[i][k];
            }
            m_l[i][j] = sum / m_l[j][j];
         }
         T d = a[i][i];
         for (std::uint32_t k = 0; k < i; ++k) {
            d -= m_l[i][k] * m_l[i][k];
         }
         // Not positive definite: stop before a division by a zero pivot. A
         // pivot lost to rounding (a rank-deficient matrix whose remainder
         // came out a few ulps above zero) counts as zero.
         if (!(d > T{}) || !(d > a[i][i] * RelativePivot)) {
            return false;
         }
         m_l[i][i] = std::sqrt(d);
      }
      return ok;
   }

   MatrixBase<T>& m_l;
   bool m_success;
};

} // namespace smx
