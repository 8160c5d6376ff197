#pragma once

#include "foundation/parallel/Wait.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace network {

// The two settings files the network set-up writes for the system. Each is
// written beside its place and renamed over it, so a power cut leaves the
// old file or the new one, never a part. Every function returns an empty
// text on success, otherwise what went wrong (also logged).
namespace config {

inline constexpr const char* ApnFile = "/rw/wan_apn.conf"; // under TARVO_ROOT
inline constexpr const char* EthernetFile = "/rw/eth.conf";

// Files with a secret: readable and writable by the program only.
inline constexpr mode_t PrivateMode = 0600;

// Replaces a file (an absolute path, under TARVO_ROOT) by the content; the
// new file has exactly mode, whatever the old one had. Then every file
// system goes to its disk (the system reads the file after the next power
// cycle), on a thread of its own while the caller polls `wait`.
QString Write(const char* path, const QByteArray& content, mode_t mode = 0644,
              common::Wait& wait = common::Wait::None());

// "APN=ip-type=ipv4,apn=<apn>,user=<user>,password=<password>\n" with mode
// 0600 (it holds the password), the APN
// without surrounding blanks. The system's shell reads the line: a value
// holding anything but letters, digits and "-._@+:/%" (a comma, "=", a
// blank, ";", "$", a quote, a line break...) is refused, and the file is
// left as it was.
QString WriteApn(const QString& apn, const QString& user, const QString& password,
                 common::Wait& wait = common::Wait::None());
// The mode file of an Ethernet mode (Ethernet::Modes' data).
QString WriteEthernetMode(int mode, common::Wait& wait = common::Wait::None());

} // namespace config

} // namespace network
