/*
 * Fits straight lines through LineFit, a two-parameter linear model, and checks the solved
 * parameters, the refused cases and the handling of the sample list. LineFit gives the solver the
 * model value and the row of coefficients. Samples go in first, Solve must then succeed, and only
 * after that do the tests read fitted parameters.
 */
#include "foundation/math/BestFit.h"

#include <gtest/gtest.h>

namespace {

// y = p0 + p1 x, samples (x, y).
class LineFit : public bestfit::AbstractBestFitLinear
{
public:
   LineFit() : AbstractBestFitLinear(2, 2) {}
   double CalcFunction(const smx::VectorHeap<double>& p, const std::vector<double>& s) const override
   {
      return p[0] + p[1] * s[0];
   }
   // The row holds the derivative of CalcFunction by each parameter: 1 for p[0] and x for p[1].
   // The two methods must describe the same model, or the fit solves another line.
   void CalcX(const std::vector<double>& s, smx::VectorBase<double>& row) const override
   {
      row[0] = 1.0;
      row[1] = s[0];
   }
};

TEST(LeastSquaresTest, ExactLineGivesItsParameters)
{
   LineFit fit;
   fit.AddData(0, 1);
   fit.AddData(1, 3);
   fit.AddData(2, 5);
   ASSERT_TRUE(fit.Solve(nullptr));
   EXPECT_NEAR(fit.GetParameters()[0], 1.0, 1e-12);
   EXPECT_NEAR(fit.GetParameters()[1], 2.0, 1e-12);
   // The model at sample 2 is 1 + 2 * 2 = 5, the sample's own y.
   EXPECT_NEAR(fit.SelfCheck(2), 5.0, 1e-12);
}

TEST(LeastSquaresTest, NoisyLineMinimisesTheSquares)
{
   // Fitted by hand: x = 0..3, y = 0, 1, 1, 3 -> p = (-0.1, 0.9).
   LineFit fit;
   // Sums: x 6, xx 14, y 5, xy 12. Slope = (4 * 12 - 6 * 5) / (4 * 14 - 36) = 0.9, and p[0] = (5 -
   // 0.9 * 6) / 4 = -0.1.
   const double ys[] = {0, 1, 1, 3};
   for (int x = 0; x < 4; ++x) {
      fit.AddData(x, ys[x]);
   }
   ASSERT_TRUE(fit.Solve(nullptr));
   EXPECT_NEAR(fit.GetParameters()[0], -0.1, 1e-12);
   EXPECT_NEAR(fit.GetParameters()[1], 0.9, 1e-12);
}

TEST(LeastSquaresTest, TooFewIndependentSamplesFail)
{
   LineFit fit;
   EXPECT_FALSE(fit.Solve(nullptr)); // no samples
   fit.AddData(1, 2);
   EXPECT_FALSE(fit.Solve(nullptr)); // rank 1
   fit.AddData(1, 4);
   EXPECT_FALSE(fit.Solve(nullptr)); // the same x twice
}

TEST(LeastSquaresTest, ClearRemoveAndParameterCount)
{
   LineFit fit;
   fit.AddData(0, 1);
   fit.AddData(1, 3);
   fit.AddData(2, 5);
   // Later samples move down by one, so the old sample 1 becomes sample 0.
   fit.Remove(0);
   ASSERT_EQ(fit.GetSampleCount(), 2u);
   EXPECT_EQ(fit.GetSamples()[0], (std::vector<double>{1, 3}));
   EXPECT_EQ(fit.GetSamples()[1], (std::vector<double>{2, 5}));
   fit.Remove(7); // outside: ignored
   EXPECT_EQ(fit.GetSampleCount(), 2u);

   ASSERT_TRUE(fit.Solve(nullptr));
   fit.SetParameterCount(2); // the same count keeps the values
   EXPECT_NEAR(fit.GetParameters()[1], 2.0, 1e-12);
   fit.Clear();
   EXPECT_EQ(fit.GetSampleCount(), 0u);
   EXPECT_EQ(fit.GetParameters()[0], 0.0);
   EXPECT_EQ(fit.GetParameters()[1], 0.0);
   fit.SetParameterCount(3);
   EXPECT_EQ(fit.GetParameterCount(), 3u);
}

TEST(LeastSquaresTest, VectorSamplesTakeRowSizeValues)
{
   LineFit fit;
   smx::Vector<float, 3> f;
   f[0] = 2.0f;
   f[1] = 5.0f;
   // The third value must be dropped: a sample keeps two values.
   f[2] = 99.0f;
   fit.AddData(f);
   smx::VectorHeap<double> d(2);
   d[0] = 0.0;
   d[1] = 1.0;
   fit.AddData(d);
   EXPECT_EQ(fit.GetSamples()[0], (std::vector<double>{2, 5}));
   ASSERT_TRUE(fit.Solve(nullptr));
   EXPECT_NEAR(fit.GetParameters()[0], 1.0, 1e-12);
   EXPECT_NEAR(fit.GetParameters()[1], 2.0, 1e-12);
}

} // namespace
