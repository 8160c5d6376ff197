// The layout text writer and the "gauge" language: the element writers and
// the parameter element, the reader with its fallbacks and normalisation,
// the writers and the default gauges, checked against the worked texts,
// xmllint and RapidXml.

#include "foundation/xml/XmlReader.h"
#include "panel/gauges/classic/FlightGauges.h"
#include "panel/gauges/classic/General.h"
#include "panel/gauges/layout/ComposerBase.h"
#include "panel/gauges/layout/GaugeComposer.h"
#include "panel/gauges/layout/GaugeFactory.h"
#include "panel/gauges/tests/support/LayoutSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gaugelayouttest {

namespace {

using layouttest::Aircraft;
using panel::gauge::Composer;
using panel::gauge::Factory;
using panel::gauge::PitLists;
using panel::item::ComposerBase;
using panel::item::utils::ParIndTit;

// The reference lists of a gauge text, as the reader forms them.
PitLists ListsOf(const parameter::ParameterContainer& parameters, const std::string& text)
{
   // RapidXml leaves its nodes pointing into the parsed text, so both the document and its buffer
   // have to live until the items have been extracted.
   rapidxml::xml_document<char> document;
   std::string work;
   const auto* node = Factory::ParseNode(document, work, text, "gauge");
   // A text that yields no gauge node gives no lists at all, which the callers tell apart by the
   // size.
   return node != nullptr ? Factory::ExtractItems(parameters, node) : PitLists{};
}

// Only the parameters are filled in; the other inputs keep their defaults. The stored text is
// tried before the fallback. The gauge is given a pointer to the caller's container, so the
// aircraft should outlive it.
std::unique_ptr<panel::gauge::Gauge> Build(const parameter::ParameterContainer& parameters, int position,
                                           const std::string& stored, const std::string& fallback)
{
   panel::item::Inputs inputs;
   inputs.parameters = &parameters;
   return Factory::CreateGauge(inputs, position, stored, fallback);
}

// 0 stands for a reference without a parameter, so the tables below use 0 where a placeholder or
// an unknown id is expected.
unsigned IdOf(const ParIndTit& pit)
{
   return pit.parameter != nullptr ? static_cast<unsigned>(pit.parameter->GetId()) : 0u;
}

// The aircraft of the worked examples: two tanks, CHT and EGT of four.
void AddWorked(Aircraft& a)
{
   for (const unsigned id : {414, 500, 524, 528, 532, 536, 684, 920, 930, 1510}) {
      a.Add(id, 1, true);
   }
   a.Add(1500, 4, true);
   a.Add(1501, 4, true);
   a.Add(668, 1, true);
   a.Add(669, 1, true);
   // Comes after the two tank ids have been added, as the fuel level is formed from them.
   a.Tanks();
}

TEST(LayoutWriter, ElementWritersGiveTheFixedForms)
{
   // Index -1 is written as it stands; it is the reader that turns it into 0. An empty value or
   // list still gives an opening and a closing tag, not the short form.
   const struct
   {
      std::string made;
      const char* expected;
   } cases[] = {
      {ComposerBase::CraftParameter(can::Id::EngineRPM, 0, ""), "<parameter can-id=\"500:0\" title=\"\"/>"},
      {ComposerBase::CraftParameter(can::Id::EngineRPM, -1, ""), "<parameter can-id=\"500:-1\" title=\"\"/>"},
      {ComposerBase::CraftShort("fuel-level"), "<fuel-level/>"},
      {ComposerBase::CraftOpen("group", "scale", "0.25"), "<group scale=\"0.25\">"},
      {ComposerBase::CraftClose("group"), "</group>"},
      {ComposerBase::CraftTagString("space", "8"), "<space>8</space>"},
      {ComposerBase::CraftTagString("space", ""), "<space></space>"},
      {ComposerBase::CraftTagParameters("dual-arc", {{can::Id::EngineRPM, 0, ""}, {can::Id::RotorRPM, 0, ""}}),
       "<dual-arc><parameter can-id=\"500:0\" title=\"\"/><parameter can-id=\"700:0\" title=\"\"/></dual-arc>"},
      {ComposerBase::CraftTagParameters("dual-arc", {}), "<dual-arc></dual-arc>"},
   };
   for (const auto& c : cases) {
      EXPECT_EQ(c.made, c.expected);
   }
   // The fixed parts of an element with a three-digit id and a one-digit index take 36 characters,
   // so a title adds its own length to that.
   EXPECT_EQ(ComposerBase::CraftParameter(can::Id::EngineRPM, 0, "").size(), 36u);
}

// Titles were cut at 63 characters of the element and written unescaped,
// so the stored text did not read and the pilot's gauge became the default.
TEST(LayoutWriter, LongTitlesAndMarkupCharactersRoundTrip)
{
   // Four values, so the index 3 used below is the last valid one and is not set back to 0 on
   // reading.
   Aircraft a({1500}, {{1500, 4}});
   // With a four-digit id the element without title has 37 characters, so 27 more make 64, just
   // over the old cut at 63.
   const std::string long27(27, 't');
   const std::vector<std::string> titles = {long27, "a\"b<c&d", "x>y 'q'"};
   for (const std::string& title : titles) {
      SCOPED_TRACE(title);
      const std::string element = ComposerBase::CraftParameter(can::Id::CHT, 3, title);
      // The closing quote and bracket are still there, so nothing was cut from the end of the
      // element.
      EXPECT_EQ(element.substr(element.size() - 3), "\"/>");
      // The full way round: the title is escaped into the text, the text is checked as XML, and
      // reading it must give back the plain title and index.
      const std::string text = Composer::Compose(a.parameters, panel::gauge::utils::Type::GenT,
                                                 {{ParIndTit(a.parameters.Find(can::Id::CHT), 3, title)}});
      layouttest::ExpectWellFormed(text);
      const PitLists lists = ListsOf(a.parameters, text);
      // Both sizes are asserted, not just expected, as the lines below index into the lists.
      ASSERT_EQ(lists.size(), 1u);
      ASSERT_EQ(lists[0].size(), 1u);
      EXPECT_EQ(lists[0][0].title, title);
      EXPECT_EQ(lists[0][0].index, 3);
   }
   // The length is passed so that the string really holds the zero character; the writer ends the
   // title there and "cd" is left out.
   EXPECT_EQ(ComposerBase::CraftParameter(can::Id::CHT, 0, std::string("ab\0cd", 5)),
             "<parameter can-id=\"1500:0\" title=\"ab\"/>");
   // The editors offer titles up to the limit, never half a character.
   EXPECT_EQ(ComposerBase::LimitTitle(long27), long27);
   // Forty one-byte characters are over the limit and are cut to exactly the limit, while the 27
   // above come back unchanged.
   const std::string umlauts(40, 'a');
   EXPECT_EQ(ComposerBase::LimitTitle(umlauts).size(), ComposerBase::TitleLimit);
   // 31 letters and one two-byte letter make 33 bytes. The cut must drop both bytes of the last
   // letter, as keeping the first alone would leave broken UTF-8.
   const std::string cut = ComposerBase::LimitTitle(std::string(31, 'a') + "\xC3\xA4");
   EXPECT_EQ(cut, std::string(31, 'a'));
}

TEST(LayoutWriter, FilterDisplaybleKeepsTheDisplayableInOrder)
{
   // 920 and 930 are displayable, 921 is held but not displayable, and 999 is not held. Both of
   // the latter drop out.
   Aircraft a({920, 930});
   a.Add(921, 1, false);
   using V = std::vector<can::Id>;
   const struct
   {
      V in, out;
   } cases[] = {
      {{}, {}},
      {{can::Id(920), can::Id(999), can::Id(930)}, {can::Id(920), can::Id(930)}},
      {{can::Id(921), can::Id(930), can::Id(920)}, {can::Id(930), can::Id(920)}},
      {{can::Id(930), can::Id(930)}, {can::Id(930), can::Id(930)}},
   };
   // The output keeps the order of the input and not that of the container, and an id given twice
   // stays twice.
   for (const auto& c : cases) {
      EXPECT_EQ(ComposerBase::FilterDisplayble(a.parameters, c.in), c.out);
   }
}

TEST(GaugeLayout, ParameterReferencesReadAsTheyShould)
{
   Aircraft a({500}, {{1500, 4}});
   a.Add(1500, 4, true);
   // Each unusable index becomes 0 while the id and title are kept; an unusable id gives no
   // parameter, but the title still reads. 67036 is 65536 + 1500, so cutting it to 16 bits would
   // wrongly name 1500.
   const struct
   {
      const char* element;
      unsigned id;
      int index;
      const char* title;
   } cases[] = {
      {"<parameter can-id=\"1500:2\" title=\"CHT rear\"/>", 1500, 2, "CHT rear"},
      {"<parameter can-id=\"1500\"/>", 1500, 0, ""},
      {"<parameter can-id=\"1500:\"/>", 1500, 0, ""},
      {"<parameter can-id=\"abc\"/>", 0, 0, ""},
      {"<parameter title=\"x\"/>", 0, 0, "x"},
      // A stored index beyond the parameter's values reads as the first.
      {"<parameter can-id=\"1500:99\"/>", 1500, 0, ""},
      {"<parameter can-id=\"500:1\"/>", 500, 0, ""},
      {"<parameter can-id=\"1500:-1\"/>", 1500, 0, ""},
      // Beyond 16 bits names no parameter, not another one.
      {"<parameter can-id=\"67036\"/>", 0, 0, ""},
      {"<parameter can-id=\"500:0\" title=\"a&quot;b&lt;c&amp;d\"/>", 500, 0, "a\"b<c&d"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.element);
      // A writable copy, as RapidXml parses in place and changes the text. It must live as long as
      // the node does.
      std::string work = c.element;
      rapidxml::xml_document<char> document;
      const auto* node = rapidxml::XmlDocFromString(work, "parameter", document);
      ASSERT_NE(node, nullptr);
      const ParIndTit pit = Factory::ExtractPIT(a.parameters, node);
      EXPECT_EQ(IdOf(pit), c.id);
      EXPECT_EQ(pit.index, c.index);
      EXPECT_EQ(pit.title, c.title);
   }
   // A missing node is allowed and gives an empty reference instead of a crash.
   EXPECT_EQ(Factory::ExtractPIT(a.parameters, nullptr), ParIndTit());
}

TEST(GaugeLayout, ItemsReadInKindOrderWhateverTheirOrderInTheText)
{
   Aircraft a({532, 684, 712});
   // The value box stands first in the text but is read last; the two scales keep their own order.
   // The parameter directly under the gauge and the unknown element add no list.
   const PitLists lists = ListsOf(
      a.parameters, "<gauge type=\"gen-lrv\"><value-box><parameter can-id=\"712:0\" title=\"\"/></value-box>"
                    "<parameter can-id=\"1:0\"/><other/>"
                    "<scale><parameter can-id=\"532:0\" title=\"\"/></scale>"
                    "<scale><parameter can-id=\"684:0\" title=\"\"/></scale></gauge>");
   ASSERT_EQ(lists.size(), 3u);
   EXPECT_EQ(IdOf(lists[0][0]), 532u);
   EXPECT_EQ(IdOf(lists[1][0]), 684u);
   EXPECT_EQ(IdOf(lists[2][0]), 712u);
}

// The worked defaults of the gauge positions, byte for byte; each reads
// back into the gauge of its kind.
TEST(GaugeLayout, DefaultGaugesOfTheWorkedAircraft)
{
   // Starts empty, so the aircraft holds just what AddWorked puts in.
   Aircraft a({});
   AddWorked(a);
   const parameter::ParameterContainer& p = a.parameters;
   const struct
   {
      std::string text;
      const char* expected;
   } cases[] = {
      {Composer::ComposeRPMMap(p),
       "<gauge type=\"gen-tb\"><scale><parameter can-id=\"500:0\" title=\"\"/></scale><scale>"
       "<parameter can-id=\"528:0\" title=\"\"/></scale></gauge>"},
      {Composer::ComposeFuelMapFF(p),
       "<gauge type=\"gen-tbf\"><scale><parameter can-id=\"524:0\" title=\"\"/></scale><scale><parameter "
       "can-id=\"528:0\" title=\"\"/></scale><fuel><parameter can-id=\"668:0\" title=\"\"/><parameter can-id=\"669:0\" "
       "title=\"\"/><parameter can-id=\"1763:0\" title=\"\"/></fuel></gauge>"},
      {Composer::ComposeRPM(p),
       "<gauge type=\"gen-tvv\"><scale><parameter can-id=\"500:0\" title=\"\"/></scale><value-box><parameter "
       "can-id=\"1510:0\" title=\"\"/></value-box><value-box><parameter can-id=\"414:0\" "
       "title=\"\"/></value-box></gauge>"},
      {Composer::ComposePressure(p), "<gauge type=\"gen-lr\"><scale><parameter can-id=\"532:0\" title=\"\"/></scale>"
                                     "<scale><parameter can-id=\"684:0\" title=\"\"/></scale></gauge>"},
      {Composer::ComposeTemps(p, {can::Id(536), can::Id(1500)}),
       "<gauge type=\"gen-lh\"><scale><parameter can-id=\"1500:0\" title=\"\"/><parameter can-id=\"1500:1\" "
       "title=\"\"/><parameter can-id=\"1500:2\" title=\"\"/><parameter can-id=\"1500:3\" title=\"\"/></scale><bar>"
       "<parameter can-id=\"536:0\" title=\"\"/></bar></gauge>"},
      {Composer::ComposeAirspeedTop(), "<gauge type=\"airspeed-top\"><scale><parameter can-id=\"315\"/></scale>"
                                       "<value-box><parameter can-id=\"316\"/></value-box></gauge>"},
      {Composer::ComposeAltimeter(), "<gauge type=\"altimeter\"><scale><parameter can-id=\"320\"/></scale>"
                                     "<value-box><parameter can-id=\"319\"/></value-box></gauge>"},
      {Composer::ComposeVSI(), "<gauge type=\"vertical-speed\"><scale><parameter can-id=\"314\"/></scale>"
                               "<value-box><parameter can-id=\"302\"/></value-box></gauge>"},
   };
   // Each case is built at its own position, which has to show up as the prefix of the gauge's
   // name.
   int position = 0;
   for (const auto& c : cases) {
      SCOPED_TRACE(c.expected);
      EXPECT_EQ(c.text, c.expected);
      layouttest::ExpectWellFormed(c.text);
      // With no stored text the composed default itself is what the factory reads, so this checks
      // the writer and the reader against each other.
      const auto gauge = Build(p, position, "", c.text);
      ASSERT_NE(gauge, nullptr);
      // The text up to and including the opening quote of the type has 13 characters, so the tag
      // runs from there to the next quote, for example "gen-tb".
      const std::string tag = c.text.substr(13, c.text.find('"', 13) - 13);
      EXPECT_EQ(gauge->GetName(), QString::number(position) + ':' + QString::fromStdString(tag));
      // Works both ways: the types starting with "gen-" must be the general gauge, and the flight
      // gauges must not be.
      EXPECT_EQ(dynamic_cast<panel::gauge::General*>(gauge.get()) != nullptr, tag.starts_with("gen-"));
      ++position;
   }
   // A gyroplane's RPM gauges.
   Aircraft gyro({500, 700, 1510});
   // The rotor speed comes first on both the scales and the boxes. Both composers must give this
   // same text once the rotor speed is displayable beside the engine's.
   const char* rotor = "<gauge type=\"gen-rlvvv\"><scale><parameter can-id=\"700:0\" title=\"\"/></scale><scale>"
                       "<parameter can-id=\"500:0\" title=\"\"/></scale><value-box><parameter can-id=\"700:0\" "
                       "title=\"\"/></value-box><value-box><parameter can-id=\"1510:0\" title=\"\"/></value-box>"
                       "<value-box><parameter can-id=\"500:0\" title=\"\"/></value-box></gauge>";
   EXPECT_EQ(Composer::ComposeRPMMap(gyro.parameters), rotor);
   EXPECT_EQ(Composer::ComposeRPM(gyro.parameters), rotor);
}

TEST(GaugeLayout, PickersAndDefaultsFollowWhatIsDisplayable)
{
   // Builds the expected scale with index 0 and no title, the form the composers give a
   // single-value parameter.
   const auto scaleOf = [](unsigned id) {
      return "<scale><parameter can-id=\"" + std::to_string(id) + ":0\" title=\"\"/></scale>";
   };
   const auto gen = [](const char* tag, const std::string& items) {
      return std::string("<gauge type=\"") + tag + "\">" + items + "</gauge>";
   };
   Aircraft none({});
   // Held but not displayable, unlike 684, which is not held at all.
   none.Add(532, 1, false);
   // Nothing displayable: the first candidate anyway, empty when not held.
   EXPECT_EQ(Composer::AutoT_LR_LRV(none.parameters, {can::Id(532), can::Id(684)}), gen("gen-t", scaleOf(532)));
   // Neither id is held, so the first candidate leaves an empty scale, and the type falls back to
   // the single-item one.
   EXPECT_EQ(Composer::AutoT_TB(none.parameters, {can::Id(500), can::Id(528)}), gen("gen-t", "<scale></scale>"));
   Aircraft three({500, 528, 532, 684, 712, 920});
   EXPECT_EQ(Composer::AutoT_TB(three.parameters, {can::Id(500), can::Id(528), can::Id(532)}),
             gen("gen-tb", scaleOf(500) + scaleOf(528) + scaleOf(532)));
   // All four candidates are displayable but the kind has three places: two scales, then the value
   // box for the third. The fourth, 920, is left out.
   EXPECT_EQ(
      Composer::AutoT_LR_LRV(three.parameters, {can::Id(532), can::Id(684), can::Id(712), can::Id(920)}),
      gen("gen-lrv", scaleOf(532) + scaleOf(684) + "<value-box><parameter can-id=\"712:0\" title=\"\"/></value-box>"));
   Aircraft rotorOnly({700});
   // With no engine speed or manifold pressure to show beside it, the rotor speed fills both the
   // scale and the value box.
   EXPECT_EQ(Composer::ComposeRPMMap(rotorOnly.parameters),
             gen("gen-tv", scaleOf(700) + "<value-box><parameter can-id=\"700:0\" title=\"\"/></value-box>"));
   Aircraft mapOnly({528});
   EXPECT_EQ(Composer::ComposeRPMMap(mapOnly.parameters), gen("gen-t", scaleOf(528)));
   // One tank: its level on a scale, no fuel element.
   Aircraft oneTank({524, 528});
   // Only the first tank is added, so the level can stand as an ordinary scale between the flow
   // and the manifold pressure.
   oneTank.Add(668, 1, true);
   oneTank.Tanks();
   EXPECT_EQ(Composer::ComposeFuelMapFF(oneTank.parameters),
             gen("gen-lrb", scaleOf(524) + scaleOf(668) + scaleOf(528)));
   // Two multi-value temperatures: every id a bar column, even one not held.
   Aircraft temps({}, {});
   temps.Add(1500, 4, true);
   temps.Add(1501, 4, true);
   // 1500 and 1501 spread into four references each, 0 to 3, inside one bar. 536 is not held and
   // so leaves an empty bar at the end.
   const std::string bars = Composer::ComposeTemps(temps.parameters, {can::Id(1500), can::Id(1501), can::Id(536)});
   EXPECT_TRUE(bars.starts_with("<gauge type=\"gen-hh\"><bar><parameter can-id=\"1500:0\""));
   EXPECT_TRUE(bars.ends_with("<parameter can-id=\"1501:3\" title=\"\"/></bar><bar></bar></gauge>"));
   // Both currents, no second voltage: the currents first.
   Aircraft currents({920, 930, 931});
   EXPECT_EQ(Composer::ComposeElectricCO(currents.parameters),
             gen("gen-lrb", scaleOf(930) + scaleOf(931) + scaleOf(920)));
   // Six EGT values: one scale of six elements.
   Aircraft egt({});
   egt.Add(1501, 6, true);
   // Only the first item is given ids; the others stay empty and must not add elements to the
   // text.
   const std::string six = Composer::Compose(egt.parameters, "gen-t", {can::Id(1501)}, {}, {}, {}, false);
   // Six values use the indices 0 to 5, so 5 must be there and 6 must not.
   EXPECT_NE(six.find("1501:5"), std::string::npos);
   EXPECT_EQ(six.find("1501:6"), std::string::npos);
}

TEST(GaugeLayout, WritersFromReferenceListsAndTanks)
{
   Aircraft a({});
   AddWorked(a);
   const parameter::ParameterContainer& p = a.parameters;
   // Two lists for a kind with three items. The third, the fuel element, is not passed in: the
   // writer takes it from the aircraft's tanks.
   const PitLists lists = {{ParIndTit(p.Find(can::Id(524)), 0, "")}, {ParIndTit(p.Find(can::Id(528)), 0, "MP")}};
   const std::string tbf = Composer::Compose(p, panel::gauge::utils::Type::GenTBF, lists);
   EXPECT_TRUE(tbf.ends_with("</scale><fuel><parameter can-id=\"668:0\" title=\"\"/><parameter can-id=\"669:0\" "
                             "title=\"\"/><parameter can-id=\"1763:0\" title=\"\"/></fuel></gauge>"))
      << tbf;
   // A title given by the pilot must come through the writer unchanged, while the other reference
   // keeps its empty one.
   EXPECT_NE(tbf.find("<parameter can-id=\"528:0\" title=\"MP\"/>"), std::string::npos);
   layouttest::ExpectWellFormed(tbf);
   // No lists at all gives an empty text rather than a gauge of empty items; this differs from
   // passing too few, which is checked next.
   EXPECT_EQ(Composer::Compose(p, panel::gauge::utils::Type::GenTBF, {}), "");
   // Fewer lists than items: the missing ones written empty, read back filled.
   const std::string lr = Composer::Compose(p, panel::gauge::utils::Type::GenLRV, {lists[0]});
   EXPECT_TRUE(lr.ends_with("<scale></scale><value-box></value-box></gauge>")) << lr;
   Aircraft noTanks({});
   // Without tanks the total is still written, so the fuel element is never empty.
   EXPECT_EQ(Composer::CraftFuelLevel(noTanks.parameters), "<fuel><parameter can-id=\"1763:0\" title=\"\"/></fuel>");
}

TEST(GaugeLayout, StoredTextsFallBackToTheDefault)
{
   Aircraft a({314, 302, 315, 316, 319, 320, 500, 528});
   // The fallback for every case here, so the name "0:airspeed-top" shows that the stored text was
   // not used.
   const std::string airspeed = Composer::ComposeAirspeedTop();
   // An empty text, broken XML and a different root element all lead to the default. A readable
   // gauge is kept even when its type differs from the default's.
   const struct
   {
      const char* stored;
      const char* name;
   } cases[] = {
      {"", "0:airspeed-top"},
      {"<gauge type=\"gen-t\"", "0:airspeed-top"},
      {"<engine><arc/></engine>", "0:airspeed-top"},
      {"<gauge type=\"gen-t\"><scale><parameter can-id=\"528:0\" title=\"\"/></scale></gauge>", "0:gen-t"},
      {"<gauge type=\"airspeed-bottom\"><scale><parameter can-id=\"315\"/></scale><value-box>"
       "<parameter can-id=\"316\" title=\"TAS\"/></value-box></gauge>",
       "0:airspeed-bottom"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.stored);
      const auto gauge = Build(a.parameters, 0, c.stored, airspeed);
      ASSERT_NE(gauge, nullptr);
      EXPECT_EQ(gauge->GetName(), QString::fromLatin1(c.name));
   }
   // Takes the airspeed-bottom case by its place in the table, so a case added before it means
   // this index has to move too.
   const auto bottom = Build(a.parameters, 0, cases[4].stored, airspeed);
   auto* asi = dynamic_cast<panel::gauge::Airspeed*>(bottom.get());
   ASSERT_NE(asi, nullptr);
   EXPECT_TRUE(asi->IsBottomStart());
   // The last list is the value box, and its title from the stored text has survived although the
   // gauge brings its own pair of references.
   EXPECT_EQ(asi->GetLists().back().front().title, "TAS");
   // When neither text holds a gauge, the factory returns null, so callers have to check the
   // result.
   EXPECT_EQ(Build(a.parameters, 0, "", "<engine/>"), nullptr);
   // A flight gauge on other references, or with a third item, is built on
   // its own pair.
   for (const char* stored :
        {"<gauge type=\"airspeed-top\"><scale><parameter can-id=\"320\"/></scale><value-box><parameter "
         "can-id=\"316\"/></value-box></gauge>",
         "<gauge type=\"airspeed-top\"><scale><parameter can-id=\"315\"/></scale><value-box><parameter "
         "can-id=\"316\"/></value-box><bar><parameter can-id=\"500\"/></bar></gauge>"}) {
      const auto gauge = Build(a.parameters, 0, stored, airspeed);
      auto* flight = dynamic_cast<panel::gauge::Airspeed*>(gauge.get());
      ASSERT_NE(flight, nullptr);
      EXPECT_EQ(IdOf(flight->GetLists().front().front()), 315u);
      // Looking at the last list also shows that the extra item is gone, as otherwise this would
      // be 500.
      EXPECT_EQ(IdOf(flight->GetLists().back().front()), 316u);
   }
}

// Stored texts and the composer (an empty "scale") gave gauges empty lists.
TEST(GaugeLayout, TheFactoryMakesEveryListOfTheKindWhole)
{
   Aircraft a({500, 528, 524});
   a.Add(668, 1, true);
   a.Add(669, 1, true);
   a.Tanks();
   const std::string fallback = Composer::ComposeRPMMap(a.parameters); // gen-tb on 500 and 528
   // The length of firsts is also the expected number of lists, and a 0 in it means a placeholder
   // without a parameter. A fuelSize of 0 means that the gauge has no fuel list.
   const struct
   {
      const char* stored;
      std::vector<unsigned> firsts; // the first id of every list
      std::size_t fuelSize;
   } cases[] = {
      // Empty lists of the default's kind: the default's references.
      {"<gauge type=\"gen-tb\"><scale></scale></gauge>", {500, 528}, 0},
      // Another kind: the placeholder.
      {"<gauge type=\"gen-lrb\"><scale><parameter can-id=\"524:0\" title=\"\"/></scale></gauge>", {524, 0, 0}, 0},
      // A missing fuel level: the tanks and the total.
      {"<gauge type=\"gen-tbf\"><scale><parameter can-id=\"524\"/></scale><scale/></gauge>", {524, 0, 668}, 3},
      // Single-value items keep their first reference.
      {"<gauge type=\"gen-tv\"><scale><parameter can-id=\"500\"/></scale><value-box><parameter can-id=\"528\"/>"
       "<parameter can-id=\"524\"/></value-box></gauge>",
       {500, 528},
       0},
   };
   panel::item::Inputs inputs;
   inputs.parameters = &a.parameters;
   for (const auto& c : cases) {
      SCOPED_TRACE(c.stored);
      // The fallback is the same gen-tb for every case, so only the first, being of that kind, may
      // borrow its 500 and 528.
      const auto gauge = Factory::CreateGauge(inputs, 2, c.stored, fallback);
      ASSERT_NE(gauge, nullptr);
      const PitLists& lists = gauge->GetLists();
      // Has to stop the case on a mismatch, as the loop uses one index for both lists and firsts.
      ASSERT_EQ(lists.size(), c.firsts.size());
      for (std::size_t i = 0; i < lists.size(); ++i) {
         // Checked before front(), which must not be called on an empty list.
         ASSERT_FALSE(lists[i].empty()) << i;
         EXPECT_EQ(IdOf(lists[i].front()), c.firsts[i]) << i;
      }
      if (c.fuelSize != 0) {
         // The two tanks and then the total, which makes three, with 1763 last.
         EXPECT_EQ(lists.back().size(), c.fuelSize);
         EXPECT_EQ(IdOf(lists.back().back()), 1763u);
      } else {
         // Without a fuel list the last one holds a single reference; in the gen-tv case the
         // second parameter of the value box, 524, has been dropped.
         EXPECT_EQ(lists.back().size(), 1u);
      }
   }
}

} // namespace

} // namespace gaugelayouttest
