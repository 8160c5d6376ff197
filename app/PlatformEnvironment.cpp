/*
 * Hands Qt's EGLFS plugin its settings through environment variables, which are read while the
 * application object is created, so SetPlatformEnvironment has to run before that. It also looks
 * for one known touch controller in sysfs and lets that finding override the board's touch
 * rotation.
 */
#include "app/PlatformEnvironment.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"
#include "services/update/ModelData.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace core {

std::optional<TouchController> FindKnownTouchController(const std::filesystem::path& inputClass)
{
   const QDir dir(QString::fromStdString(inputClass.string()), QStringLiteral("input*"), QDir::NoSort,
                  QDir::Dirs | QDir::NoDotAndDotDot);
   for (const QFileInfo& entry : dir.entryInfoList()) {
      QFile file(entry.absoluteFilePath() + QStringLiteral("/name"));
      if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
         continue;
      }
      const QString name = QTextStream(&file).readLine().trimmed().toLower();
      // The text searched for is lower case to match the lower-cased name; more text before or
      // after it is accepted.
      if (name.contains(QStringLiteral("egalax inc. usb touchcontroller"))) {
         return TouchController{entry.fileName().toStdString(), name.toStdString()};
      }
   }
   return std::nullopt;
}

void SetPlatformEnvironment(const update::ModelData& board)
{
   qputenv("QT_QPA_EGLFS_KMS_CONFIG", "/etc/eglfs.json");
   if (board.GetOrientation() == update::ModelData::Orientation::Portrait) {
      qputenv("QT_QPA_EGLFS_ROTATION", "90");
      qputenv("QT_QPA_EVDEV_TOUCHSCREEN_PARAMETERS", "rotate=90");
   }
   // Runs after the portrait case because qputenv overwrites: a portrait board with this
   // controller ends with rotate=180, not rotate=90.
   if (const auto touch = FindKnownTouchController(common::RootedPath("/sys/class/input"))) {
      TARVO_LOG(app, "{}:{}", touch->entry, touch->name);
      qputenv("QT_QPA_EVDEV_TOUCHSCREEN_PARAMETERS", "rotate=180");
   }
}

} // namespace core
