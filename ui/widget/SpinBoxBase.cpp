/*
 * Edits a number as a row of sections kept in m_sections: SetValue splits a value into them, a
 * knob turn moves the selected one, and m_value is combined from them again each time. The derived
 * boxes turn m_value into text in UpdateText, and paintEvent inverts the characters that
 * m_editSections gives for m_selected. The text layout, the radices and the section table of a box
 * therefore have to change together.
 */
#include "ui/widget/SpinBoxBase.h"

#include "foundation/text/Format.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace widget {

namespace {

constexpr double ArcSecond = 4.84813681109536e-6;
// Radices run from the finest section up, the edit sections from the left of the text: 60 seconds,
// 60 minutes, 10 single degrees, and the tens of degrees are what remains.
constexpr std::array<int, 3> DegreeRadices{60, 60, 10};
constexpr std::array<SpinBoxBase::EditSection, 5> LatitudeSections{{{0, 1}, {2, 1}, {3, 1}, {5, 3}, {8, 3}}};
constexpr std::array<SpinBoxBase::EditSection, 5> LongitudeSections{{{0, 1}, {2, 2}, {4, 1}, {6, 3}, {9, 3}}};
// 20 steps of 0.005 MHz make 100 kHz and 10 of those 1 MHz; in "118.025 MHz" the sections are
// "118" at 0, "0" at 4 and "25" at 5.
constexpr std::array<int, 2> RadioRadices{20, 10};
constexpr std::array<SpinBoxBase::EditSection, 3> RadioSections{{{0, 3}, {4, 1}, {5, 2}}};
constexpr std::array<int, 3> SquawkRadices{10, 10, 10};
constexpr std::array<SpinBoxBase::EditSection, 4> SquawkSections{{{0, 1}, {2, 1}, {4, 1}, {6, 1}}};

} // namespace

// The radices are copied, but editSections is only a view: its table must outlive the widget, as
// the constants above do.
SpinBoxBase::SpinBoxBase(double resolution, double minimum, double maximum, std::span<const int> radices,
                         bool signSection, std::span<const EditSection> editSections, QWidget* parent)
   : QLineEdit(parent),
     m_sections(resolution, minimum, maximum, std::vector<std::int32_t>(radices.begin(), radices.end()), signSection),
     m_editSections(editSections)
{
   setReadOnly(true);
}

void SpinBoxBase::SetValue(float value)
{
   m_sections.Split(value);
   m_value = m_sections.Combine();
   UpdateText();
}

bool SpinBoxBase::HandleOk()
{
   // With three sections the third OK wraps to 0 and confirms. The selection is reset before the
   // signal, so a slot finds the first section selected; update() still follows, so a slot must
   // not delete the box directly.
   if (++m_selected >= m_sections.GetCount()) {
      m_selected = 0;
      Q_EMIT OKPressed();
   }
   update();
   return true;
}

bool SpinBoxBase::HandleCancel()
{
   Q_EMIT CancelPressed();
   return true;
}

bool SpinBoxBase::HandleKnob(bool clockwise)
{
   ChangeValue(clockwise ? 1 : -1);
   UpdateText();
   Q_EMIT ValueChanged(m_value);
   return true;
}

void SpinBoxBase::ChangeValue(numeric::NumberSection::Step step)
{
   m_sections.Move(m_selected, step);
   m_value = m_sections.Combine();
}

void SpinBoxBase::mouseReleaseEvent(QMouseEvent*)
{
   HandleOk();
}

void SpinBoxBase::paintEvent(QPaintEvent*)
{
   QPainter painter(this);
   QStyleOptionFrame option;
   initStyleOption(&option);
   if (hasFrame())
      style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
   const QRect contents =
      style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
   painter.setClipRect(contents);
   const QFontMetrics fm(font());
   const Qt::Alignment va = alignment() & Qt::AlignVertical_Mask;
   QRect line = contents;
   if (va == Qt::AlignTop)
      line.setHeight(fm.height());
   else if (va == Qt::AlignBottom)
      line.setTop(contents.bottom() - fm.height() + 1);
   else
      line = QRect(contents.left(), contents.top() + (contents.height() - fm.height()) / 2, contents.width(),
                   fm.height());
   QRect bound;
   const QString t = text();
   painter.setPen(palette().color(QPalette::Text));
   painter.drawText(line, static_cast<int>(alignment() & Qt::AlignHorizontal_Mask), t, &bound);
   if (m_selected < 0 || static_cast<std::size_t>(m_selected) >= m_editSections.size())
      return;
   const EditSection& s = m_editSections[static_cast<std::size_t>(m_selected)];
   const QString before = t.left(s.position);
   const QString chars = t.mid(s.position, s.length);
   // bound is where the text really landed, so the cell follows the horizontal alignment: for
   // section 1 of "118.025 MHz" it starts after the width of "118." and is as wide as "0".
   const QRect cell(bound.left() + fm.horizontalAdvance(before), bound.top(), fm.horizontalAdvance(chars),
                    bound.height());
   const QPen old = painter.pen();
   painter.fillRect(cell, palette().brush(QPalette::Text));
   painter.setPen(palette().color(QPalette::Window));
   painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, chars);
   painter.setPen(old);
}

// m_direction is not set yet while the base is built, so the section table comes from a static
// function given the argument.
DegreeSpinBox::DegreeSpinBox(Direction direction, QWidget* parent)
   : SpinBoxBase(ArcSecond, direction == Latitude ? -std::numbers::pi / 2 : -std::numbers::pi,
                 direction == Latitude ? std::numbers::pi / 2 : std::numbers::pi, DegreeRadices, true,
                 GetEditSection(direction), parent),
     m_negative(direction == Latitude ? 'S' : 'W'),
     m_positive(direction == Latitude ? 'N' : 'E'),
     m_direction(direction)
{
}

std::span<const SpinBoxBase::EditSection> DegreeSpinBox::GetEditSection(Direction direction)
{
   if (direction == Latitude)
      return LatitudeSections;
   return LongitudeSections;
}

void DegreeSpinBox::UpdateText()
{
   const float v = static_cast<float>(m_value);
   std::string t = m_direction == Latitude ? common::FormatLatitude(v, m_positive, m_negative, 0x00B0,
                                                                    common::AngleFormat::DegreesMinutesSeconds)
                                           : common::FormatLongitude(v, m_positive, m_negative, 0x00B0,
                                                                     common::AngleFormat::DegreesMinutesSeconds);
   // Passing through zero with the sign turned: keep the hemisphere shown.
   if (m_sections.IsNegative() && m_value == 0.0 && !t.empty() && t.front() == m_positive)
      t.front() = m_negative;
   setText(QString::fromStdString(t));
}

RadioSpinBox::RadioSpinBox(double minimumMHz, double maximumMHz, QWidget* parent)
   : SpinBoxBase(0.005, minimumMHz, maximumMHz, RadioRadices, false, RadioSections, parent)
{
}

namespace {

// Whole MHz and the fraction's 5 kHz steps (0 to 199).
std::pair<int, int> SplitMHz(double value)
{
   const float v = static_cast<float>(value);
   float mhz = 0;
   const float fraction = std::modf(v, &mhz);
   return {static_cast<int>(mhz), static_cast<int>(std::floor(fraction * 200.0f + 0.5f))};
}

} // namespace

bool RadioSpinBox::IsValid() const
{
   // 118.020 is step 4 of its MHz, remainder 4, and is refused; 118.025 is step 5, remainder 0,
   // and stands.
   return SplitMHz(m_value).second % 5 != 4;
}

void RadioSpinBox::SetValue(float value)
{
   m_sections.Split(value);
   m_value = m_sections.Combine();
   if (!IsValid()) {
      // Moves the finest section whatever is selected, and upwards: 118.020 becomes 118.025.
      m_sections.Move(m_sections.GetCount() - 1, 1);
      m_value = m_sections.Combine();
   }
   UpdateText();
}

void RadioSpinBox::ChangeValue(numeric::NumberSection::Step step)
{
   SpinBoxBase::ChangeValue(step);
   // The second step goes the same way, so the knob gets past a skipped name in both directions:
   // 118.015 turned up gives 118.025, and 118.025 turned down gives 118.015.
   if (!IsValid())
      SpinBoxBase::ChangeValue(step);
}

void RadioSpinBox::UpdateText()
{
   const float v = static_cast<float>(m_value);
   float mhz = 0;
   const float fraction = std::modf(v, &mhz);
   const int khz = static_cast<int>(std::floor(fraction * 1000.0f + 0.5f));
   // Padding the MHz to three places keeps the positions in RadioSections right below 100 MHz too.
   setText(QStringLiteral("%1.%2 MHz").arg(static_cast<int>(mhz), 3).arg(khz, 3, 10, QLatin1Char('0')));
}

SquawkSpinBox::SquawkSpinBox(QWidget* parent)
   : SpinBoxBase(1.0, 0.0, 7777.0, SquawkRadices, false, SquawkSections, parent)
{
   // Radix 10 keeps the code a decimal number that reads like the squawk, while the limit of 7
   // keeps its digits octal.
   for (int i = 0; i < m_sections.GetCount(); ++i)
      m_sections.SetMax(i, 7);
}

void SquawkSpinBox::UpdateText()
{
   const std::string digits = common::FormatIntWithLeadingZeros(static_cast<std::int64_t>(std::floor(m_value + 0.5)),
                                                                4);
   QString t;
   // 21 arrives as "0021" and becomes "0 0 2 1", with the digits at 0, 2, 4 and 6 as in
   // SquawkSections.
   for (std::size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && i < 4)
         t += QLatin1Char(' ');
      t += QLatin1Char(digits[i]);
   }
   setText(t);
}

} // namespace widget
