#pragma once

#include "app/base/AbstractInput.h"
#include "dialogs/base/AbstractDialog.h"
#include "state/format/AzimuthData.h"

#include <QTimer>
#include <QWidget>

namespace vazu {
class ModelVisible;
}

namespace menu {

class AbstractMenuItemEdit;

// The compass rose turning with the current azimuth, the bug on it and its
// value in the middle.
class WidgetAzimuth : public QWidget
{
public:
   explicit WidgetAzimuth(QWidget* parent = nullptr);

   void SetAzimuthDataAndBug(const vazu::AzimuthData& data, float bug);
   const vazu::AzimuthData& GetAzimuthData() const noexcept { return m_data; }
   float GetBug() const noexcept { return m_bug; }
   // The value in the middle: the bug in the display reference and the
   // reference's glyph.
   QString GetValueText() const;

   void DrawGuides(QPainter& painter, int size);
   void DrawRose(QPainter& painter, int size);
   void DrawBug(QPainter& painter, int size);
   void DrawValue(QPainter& painter);

protected:
   void paintEvent(QPaintEvent* event) override;

private:
   vazu::AzimuthData m_data;
   float m_bug = 0;
};

// Edits the azimuth bug under the row's title: the knob turns it by a
// degree, a touch on the rose puts it where the finger is, OK or a touch in
// the middle accepts, cancel, the close cross or the time-out without input
// rejects.
class DialogAzimuth : public dialog::AbstractDialog, public core::AbstractInput
{
public:
   DialogAzimuth(const vazu::ModelVisible& model, AbstractMenuItemEdit* row, float bug, unsigned int timeoutMs,
                 QWidget* parent = nullptr);

   float GetBug() const noexcept { return m_bug; }
   WidgetAzimuth* GetWidget() const noexcept { return m_widget; }
   void OnUpdateAzimuth();

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;

protected:
   void mouseReleaseEvent(QMouseEvent* event) override;

private:
   void RestartTimeout();

   const vazu::ModelVisible& m_model;
   WidgetAzimuth* m_widget;
   QTimer* m_timeout;
   float m_bug;
};

} // namespace menu
