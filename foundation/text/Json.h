#pragma once

#include <QByteArray>
#include <QJsonDocument>

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// JSON from outside (the cloud link's messages, its files, a route) is read
// here and nowhere else. Qt 5's parser never frees the earlier value of a
// key an object repeats when that value is an object: a sender repeating
// keys takes the display's memory. A text is therefore
// walked once with RapidJSON's SAX reader (no tree, no recursion) and
// handed to Qt only when it is well formed and no object in it, at any
// depth, names a key twice. The walk stops where Qt would: at an array or
// object nested deeper than Qt's limit of 1024 levels, refused with Qt's
// own message. It keeps only the keys of the objects open at one point.

// The most the check held at one point: the bytes of the keys and the keys.
struct JsonKeyUse
{
   std::size_t keyBytes = 0;
   std::size_t keys = 0;
};

// Empty when the text is well-formed JSON, nested no deeper than Qt reads,
// whose objects each name every key once; otherwise why not, with the byte
// offset. With `peak`, also the most it held.
std::string CheckJsonKeys(std::string_view text, JsonKeyUse* peak = nullptr);

// The document, or a null document and the error (empty on success).
struct JsonRead
{
   QJsonDocument document;
   std::string error;
};
JsonRead ReadJson(const QByteArray& text);

} // namespace common
