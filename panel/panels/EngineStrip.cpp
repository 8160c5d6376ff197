/*
 * Turns an engine strip into XML text and back, and builds the items such a strip holds. Compose
 * walks the layout tree through WriteGroup; Create clears the strip and runs Parse, which hands
 * the tree to ReadGroup, first for the stored text and then for the fallback. An unknown element
 * or a space, stretch or parameter number out of range rejects the whole text and empties the
 * strip. WriteGroup, ReadGroup and ComposeDefault share the element names, attribute names and
 * orientation numbers, so these must change together.
 */
#include "panel/panels/EngineStrip.h"

#include "foundation/log/Log.h"
#include "state/parameter/ParameterContainer.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>

namespace panel::strip {

namespace {

using Orientation = AbstractBoxLayout::Orientation;

// dynamic_cast of null gives null, so the kind tests built on this answer false for a null item
// instead of reading it.
const item::AbstractStripItem* AsStrip(const AbstractItem* item)
{
   return dynamic_cast<const item::AbstractStripItem*>(item);
}

// Calls itself for nested groups. The caller opens and closes the enclosing element, which lets
// Compose use the same walk for the root.
void WriteGroup(QXmlStreamWriter& w, const AbstractBoxLayout& layout)
{
   const bool horizontal = layout.GetOrientation() == Orientation::Horizontal;
   for (const auto& c : layout.GetChildren()) {
      if (layout.IsSpace(c.get())) {
         w.writeStartElement(QStringLiteral("space"));
         w.writeAttribute(QStringLiteral("size"), QString::number(static_cast<const item::SpaceItem&>(*c).GetSpace()));
         w.writeEndElement();
      } else if (layout.IsStretch(c.get())) {
         w.writeStartElement(QStringLiteral("stretch"));
         w.writeAttribute(QStringLiteral("factor"),
                          QString::number(static_cast<const item::StretchItem&>(*c).GetFactor()));
         w.writeEndElement();
      } else if (const auto* group = dynamic_cast<const AbstractBoxLayout*>(c.get())) {
         const int along = horizontal ? group->GetWidth() : group->GetHeight();
         const int whole = horizontal ? layout.GetWidth() : layout.GetHeight();
         w.writeStartElement(QStringLiteral("group"));
         // ReadGroup takes 1 as vertical and any other number as horizontal, so the enum's values
         // are part of the stored format.
         w.writeAttribute(QStringLiteral("orientation"), QString::number(static_cast<int>(group->GetOrientation())));
         // The share is measured along the parent's own direction: a group 90 wide in a horizontal
         // layout 300 wide is written as 0.3000. A layout with no length yet would divide by zero,
         // so 0.2 is written instead.
         w.writeAttribute(QStringLiteral("size"),
                          QString::number(whole > 0 ? static_cast<double>(along) / whole : 0.2, 'f', 4));
         WriteGroup(w, *group);
         w.writeEndElement();
      } else if (const item::AbstractStripItem* s = AsStrip(c.get())) {
         w.writeStartElement(s->GetStripKind());
         for (const can::Id id : s->GetStripParameters()) {
            w.writeStartElement(QStringLiteral("parameter"));
            w.writeAttribute(QStringLiteral("can-id"), QString::number(static_cast<int>(id)));
            w.writeEndElement();
         }
         w.writeEndElement();
      }
   }
}

// An engine-strip item's name in the catalogue.
const item::Row* FindStripRow(const QStringView name)
{
   // A row outside this range counts as unknown. The test depends on the order of item::Kind, so a
   // strip kind added outside the run would be refused on reading.
   const item::Row* row = item::FindRow(name.toString().toStdString());
   return row != nullptr && row->kind >= item::Kind::StripBar && row->kind <= item::Kind::StripEngineStatus ? row
                                                                                                            : nullptr;
}

bool IsKind(const QStringView name)
{
   return FindStripRow(name) != nullptr;
}

// Reads the children of the current element into layout; false on any
// error (the caller then drops what was read).
bool ReadGroup(QXmlStreamReader& r, AbstractBoxLayout& layout, const Callback& callback, const item::Inputs& inputs,
               int depth)
{
   // The root's children are read at depth 0, so groups nested eight deep are still accepted and a
   // ninth level is refused.
   if (depth > 8) {
      return false; // deeper than any strip the editor can make
   }
   // The read returns false at the end of the current element and also on an XML error; hasError
   // after the loop tells the two apart.
   while (r.readNextStartElement()) {
      const QStringView name = r.name();
      const QXmlStreamAttributes a = r.attributes();
      if (name == QLatin1String("space")) {
         bool ok = false;
         const int n = a.value(QLatin1String("size")).toInt(&ok);
         if (!ok || n < 0 || n > 1000) {
            return false;
         }
         layout.AddItem(CreateSpace(n).release());
         // Moves past the end tag; otherwise the next read would meet this element's end and stop
         // the loop early.
         r.skipCurrentElement();
      } else if (name == QLatin1String("stretch")) {
         bool ok = false;
         const int f = a.value(QLatin1String("factor")).toInt(&ok);
         if (!ok || f < 0 || f > 100) {
            return false;
         }
         layout.AddItem(CreateStretch(f).release());
         r.skipCurrentElement();
      } else if (name == QLatin1String("group")) {
         const int o = a.value(QLatin1String("orientation")).toInt();
         bool ok = false;
         const float size = a.value(QLatin1String("size")).toFloat(&ok);
         if (!ok || size < 0 || size > 1) {
            return false;
         }
         auto group = CreateGroup(o == 1 ? Orientation::Vertical : Orientation::Horizontal, callback);
         auto* g = static_cast<AbstractBoxLayout*>(group.get());
         // The group joins the layout before its children are read: its relative size is set
         // through the parent, and after a failure further down, clearing the strip removes it
         // too. The layout now owns what g points to.
         layout.AddItem(group.release());
         layout.SetItemRelativeSize(*g, size);
         if (!ReadGroup(r, *g, callback, inputs, depth + 1)) {
            return false;
         }
      } else if (IsKind(name)) {
         const QString kind = name.toString();
         std::vector<can::Id> ids;
         // Reads up to the item's own end tag, so no skip is needed after it. An item without
         // parameters gives an empty list.
         while (r.readNextStartElement()) {
            if (r.name() != QLatin1String("parameter")) {
               return false;
            }
            bool ok = false;
            const unsigned id = r.attributes().value(QLatin1String("can-id")).toUInt(&ok);
            if (!ok || id > 0xFFFF) {
               return false;
            }
            ids.push_back(static_cast<can::Id>(id));
            r.skipCurrentElement();
         }
         layout.AddItem(CreateItem(inputs, kind, std::move(ids)).release());
      } else {
         return false;
      }
   }
   return !r.hasError();
}

// Needs an empty strip, as items are appended. A failure inside the root clears what was added, so
// the next attempt starts empty. A root without children parses successfully.
bool Parse(const Callback& callback, AbstractBoxLayout& strip, const item::Inputs& inputs, const std::string& text)
{
   if (text.empty()) {
      return false;
   }
   QXmlStreamReader r(QByteArray::fromStdString(text));
   if (!r.readNextStartElement() || r.name() != QLatin1String("engine")) {
      return false;
   }
   if (!ReadGroup(r, strip, callback, inputs, 0)) {
      strip.Clear();
      return false;
   }
   return true;
}

} // namespace

std::unique_ptr<AbstractItem> CreateSpace(int n)
{
   auto item = std::make_unique<item::SpaceItem>(n);
   item->SetEditable(true);
   return item;
}

std::unique_ptr<AbstractItem> CreateStretch(int factor)
{
   auto item = std::make_unique<item::StretchItem>(factor);
   item->SetEditable(true);
   return item;
}

// An unknown kind gives a space of 1 and a warning, so the caller has an item to add either way.
// ReadGroup has already filtered names with IsKind.
std::unique_ptr<AbstractItem> CreateItem(const item::Inputs& sources, const QString& kind,
                                         std::vector<can::Id> parameters)
{
   const item::Row* row = FindStripRow(kind);
   if (row == nullptr) {
      TARVO_WARN(panel, "Engine strip: no item kind \"{}\"", kind.toStdString());
      return CreateSpace(1);
   }
   // Works on a copy, since sources is shared by the items of the strip and these ids belong to
   // this one alone.
   item::Inputs inputs = sources;
   inputs.ids = std::move(parameters);
   auto made = item::Make(row->kind, inputs);
   made->SetEditable(true);
   return made;
}

std::unique_ptr<AbstractItem> CreateGroup(Orientation orientation, const Callback& callback)
{
   std::unique_ptr<AbstractBoxLayout> group;
   if (orientation == Orientation::Vertical) {
      group = std::make_unique<LayoutVertical>(LayoutVertical::Align::Centre);
   } else {
      group = std::make_unique<LayoutHorizontal>(LayoutHorizontal::Align::Centre);
   }
   group->SetEditable(true);
   group->SetResizeEnabled(true);
   group->SetCallback(callback);
   return group;
}

bool IsBar(const AbstractItem* item)
{
   const item::AbstractStripItem* s = AsStrip(item);
   return s != nullptr && s->GetStripKind() == QLatin1String("bar");
}

bool IsSingleParameter(const AbstractItem* item)
{
   const item::AbstractStripItem* s = AsStrip(item);
   return s != nullptr && (s->GetStripKind() == QLatin1String("bar") || s->GetStripKind() == QLatin1String("arc"));
}

bool IsDualParameter(const AbstractItem* item)
{
   const item::AbstractStripItem* s = AsStrip(item);
   return s != nullptr && s->GetStripKind() == QLatin1String("dual-arc");
}

bool IsEngineStatus(const AbstractItem* item)
{
   const item::AbstractStripItem* s = AsStrip(item);
   return s != nullptr && s->GetStripKind() == QLatin1String("engine-status");
}

// Kind 0 shows RPM as a bar and lays the temperature group out horizontally (0); kinds 1 and 2 use
// an arc and a vertical group (1). The group is written even when no temperature is displayable.
// With RPM and CHT alone, kind 0 gives a bar, a group of one bar, fuel-level, fuel-comp and a
// stretch.
std::string ComposeDefault(const parameter::ParameterContainer& parameters, bool withEngineStatus, QSize, int kind)
{
   if (kind < 0 || kind > 2) {
      return {};
   }
   // Engine RPM, then oil, coolant, CHT and EGT as bars.
   static constexpr std::array<can::Id, 4> temps = {can::Id::OilTemperature, can::Id::CoolantTemperature, can::Id::CHT,
                                                    can::Id::EGT};
   const bool column = kind == 0;
   QString text;
   QXmlStreamWriter w(&text);
   w.writeStartElement(QStringLiteral("engine"));
   auto item = [&w](const QString& name, std::initializer_list<int> ids) {
      w.writeStartElement(name);
      for (const int id : ids) {
         w.writeStartElement(QStringLiteral("parameter"));
         w.writeAttribute(QStringLiteral("can-id"), QString::number(id));
         w.writeEndElement();
      }
      w.writeEndElement();
   };
   if (parameters.IsDisplayable(can::Id::EngineRPM)) {
      item(column ? QStringLiteral("bar") : QStringLiteral("arc"), {can::ToU16(can::Id::EngineRPM)});
   }
   w.writeStartElement(QStringLiteral("group"));
   w.writeAttribute(QStringLiteral("orientation"), column ? QStringLiteral("0") : QStringLiteral("1"));
   w.writeAttribute(QStringLiteral("size"), QStringLiteral("0.3"));
   for (const can::Id id : temps) {
      if (parameters.IsDisplayable(id)) {
         item(QStringLiteral("bar"), {static_cast<int>(id)});
      }
   }
   w.writeEndElement();
   item(QStringLiteral("fuel-level"), {});
   item(QStringLiteral("fuel-comp"), {});
   if (withEngineStatus) {
      item(QStringLiteral("engine-status"), {});
   }
   w.writeStartElement(QStringLiteral("stretch"));
   w.writeAttribute(QStringLiteral("factor"), QStringLiteral("1"));
   w.writeEndElement();
   w.writeEndElement();
   return text.toStdString();
}

std::string Compose(const AbstractBoxLayout& strip)
{
   QString text;
   QXmlStreamWriter w(&text);
   w.writeStartElement(QStringLiteral("engine"));
   WriteGroup(w, strip);
   w.writeEndElement();
   return text.toStdString();
}

// An empty stored text falls back without a warning. The result is false even when the fallback
// parsed; if that fails too, the strip stays empty.
bool Create(const Callback& callback, AbstractBoxLayout& strip, const item::Inputs& inputs, const std::string& stored,
            const std::string& fallback)
{
   strip.Clear();
   if (Parse(callback, strip, inputs, stored)) {
      return true;
   }
   if (!stored.empty()) {
      TARVO_WARN(panel, "Stored engine strip does not parse; the default strip is shown.");
   }
   if (!Parse(callback, strip, inputs, fallback)) {
      TARVO_WARN(panel, "Default engine strip does not parse.");
   }
   return false;
}

} // namespace panel::strip
