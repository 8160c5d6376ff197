#pragma once

#include "dialogs/base/AbstractDialog.h"

#include <QStringList>
#include <QTimer>

class QLabel;

namespace vazu::engine {
class AbstractEngineSource;
class AbstractEngineStatus;
} // namespace vazu::engine

namespace dialog {

class Registry;

// "Engine Status": the engine's status, each lane with its state and the
// lists its family reports, read again every 5 s while it is open. Closed
// by its button, OK or Cancel.
class DialogEngineStatus : public AbstractDialog
{
public:
   static constexpr int RefreshMs = 5000;

   // engine: where the engine status object is found (it may come later);
   // null shows that there is none.
   explicit DialogEngineStatus(const vazu::engine::AbstractEngineSource* engine, QWidget* parent = nullptr);

   // Registers the dialog under its id; the engine source (may be null)
   // outlives the registration.
   static void Install(Registry& registry, const vazu::engine::AbstractEngineSource* engine);

   // The rows shown for a status object (null: none).
   static QStringList GetRows(const vazu::engine::AbstractEngineStatus* status);
   QString GetText() const;
   void OnPopulate();

protected:
   void keyPressEvent(QKeyEvent* event) override;

private:
   const vazu::engine::AbstractEngineSource* m_engine;
   QLabel* m_rows;
   QTimer m_timer;
};

} // namespace dialog
