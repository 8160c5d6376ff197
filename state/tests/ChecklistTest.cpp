/*
 * Tests the checklist tree, its JSON form and the active list that steps through it. A text goes
 * into SerializeJSON::Load, which gives back the root node and a language/voice code; the tests
 * then inspect the tree, hand one of its nodes to an ActiveList, or save it and load it again. A
 * refused text shows as a null root together with the default code. Texts that may print messages
 * go through Quiet, which holds stderr back and can pass it on. Node and item pointers point into
 * a tree that the test itself keeps alive.
 */
#include "state/checklist/Checklist.h"
#include "foundation/checksum/Base64.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "state/checklist/SerializeJSON.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>

using vazu::checklist::ActiveList;
using vazu::checklist::Checklist;
using vazu::checklist::Item;
using vazu::checklist::Node;
using vazu::checklist::SerializeJSON;

namespace {

// The high byte is the voice and the low byte the language: 0x2811 is 40 and 17. "Mike" with
// "English (US)" loads to this value, and so does a load that fails or meets an unknown name.
constexpr tts::voicerss::LanguageVoice Default = 0x2811;

// A group holding one checklist. The first item's VoiceBin is Base64 for the bytes 1, 2, 3; the
// second has the key but no clip, because an item without the key would make the whole load fail.
const std::string TwoItems = R"J({"Language":"English (US)","Voice":"Mike","Root":
   {"Type":0,"Name":"Cessna","Children":[
      {"Type":1,"Name":"Before start","Items":[
         {"Title":"Brakes","Action":"Set","VoiceText":"brakes set","VoiceBin":"AQID"},
         {"Title":"Fuel","Action":"On","VoiceText":"fuel on","VoiceBin":""}]}]}})J";

// Loads a text with stderr captured and hands the captured text to messages when the caller wants
// it. GoogleTest allows one stderr capture at a time, so this must not be called while another one
// is open.
SerializeJSON::Result Quiet(std::string text, std::string* messages = nullptr)
{
   testing::internal::CaptureStderr();
   SerializeJSON::Result r = SerializeJSON::Load(std::move(text));
   // Reading the capture also ends it, so this has to run even when nobody asked for the messages.
   const std::string out = testing::internal::GetCapturedStderr();
   if (messages != nullptr) {
      *messages = out;
   }
   return r;
}

// Puts one item into a root that is itself a checklist, so the item alone decides whether the load
// succeeds. The item is pasted in as it is and has to bring its own quotes and escapes.
std::string WithItem(const std::string& item)
{
   return R"J({"Language":"English (US)","Voice":"Mike","Root":{"Type":1,"Name":"C","Items":[)J" + item + "]}}";
}

} // namespace

// Follows one list from the first item to past the last, then starts a second list on the same
// ActiveList.
TEST(Checklist, LoadAndWalk)
{
   auto [root, lv] = SerializeJSON::Load(TwoItems);
   ASSERT_NE(root, nullptr);
   EXPECT_EQ(lv, Default);
   EXPECT_EQ(root->GetName(), "Cessna");
   ASSERT_EQ(root->GetChildCount(), 1);
   const Node* list = root->GetChild(0);
   EXPECT_EQ(list->GetParent(), root.get());
   ASSERT_EQ(list->GetItems().size(), 2u);
   EXPECT_EQ(list->GetItems()[0].GetVoiceBin(), (std::vector<std::uint8_t>{1, 2, 3}));

   ActiveList active;
   // The callback gets a span, so the bytes are copied out instead of keeping a view of them after
   // the call.
   std::vector<std::vector<std::uint8_t>> played;
   active.SetVoiceCallback([&](std::span<const std::uint8_t> clip) { played.emplace_back(clip.begin(), clip.end()); });
   // Set makes item 0 current and plays its clip at once. The callback therefore has to be in
   // place before this line, or the count of one below would not hold.
   active.Set(list);
   EXPECT_EQ(active.GetIndex(), 0);
   EXPECT_EQ(played.size(), 1u); // the first item's clip
   // The current item counts as reached: item 0 of two gives 1/2, which is 50%.
   EXPECT_EQ(active.GetTitle(), "Before start 50%");
   // The argument is an offset from the current item. At index 0, -1 lies before the list and 2
   // just past its two items, and both give a marker text instead of an item.
   EXPECT_EQ(active.GetText(-1), "Begining");
   EXPECT_EQ(active.GetText(0), "Brakes : Set");
   EXPECT_EQ(active.GetText(2), "End");
   EXPECT_EQ(active.GetCurrentVoice().size(), 3u);

   // Stepping back from the first item is refused and leaves the index alone; a step of zero is
   // refused too.
   EXPECT_FALSE(active.MoveCurrent(-1));
   EXPECT_EQ(active.GetIndex(), 0);
   EXPECT_FALSE(active.MoveCurrent(0));
   EXPECT_TRUE(active.MoveCurrent(7)); // any step counts as one
   EXPECT_EQ(active.GetIndex(), 1);
   EXPECT_EQ(active.GetTitle(), "Before start 100%");
   EXPECT_EQ(played.size(), 1u); // item 1 has no clip
   EXPECT_TRUE(active.GetCurrentVoice().empty());
   // Leaving the last item ends the run: the index becomes -1, the texts become empty and later
   // moves return false until Set is called again.
   EXPECT_FALSE(active.MoveCurrent(5)); // past the last: done
   EXPECT_FALSE(active.IsActive());
   EXPECT_EQ(active.GetIndex(), -1);
   EXPECT_EQ(active.GetText(0), "");
   EXPECT_EQ(active.GetTitle(), "");
   EXPECT_FALSE(active.MoveCurrent(1));

   // Progress rounds: item 1 of 3 is 33 %.
   Node three("Three", Node::Type::Checklist);
   for (int i = 0; i < 3; ++i) {
      three.AddItem(Item("t", "a", "", {}));
   }
   // Set also works on a list that has run to its end, and starts the new node at its first item.
   active.Set(&three);
   EXPECT_EQ(active.GetTitle(), "Three 33%");
   active.MoveCurrent(1);
   // Two of three is 66.7 %, so this value tells rounding from cutting off, which would give 66.
   EXPECT_EQ(active.GetTitle(), "Three 67%");
}

TEST(Checklist, EmptyChecklistsAndOddTypes)
{
   // A checklist may leave out "Items" altogether and then loads with none.
   auto [root, lv] = Quiet(R"J({"Language":"English (US)","Voice":"Mike","Root":{"Type":1,"Name":"Empty"}})J");
   ASSERT_NE(root, nullptr);
   EXPECT_TRUE(root->IsChecklist());
   EXPECT_TRUE(root->GetItems().empty());
   ActiveList active;
   // With no item to be current, an empty checklist leaves the ActiveList inactive, just as a null
   // node does.
   active.Set(root.get());
   EXPECT_FALSE(active.IsActive());
   active.Set(nullptr);
   EXPECT_FALSE(active.IsActive());

   // 257 is 0x101, with a low byte of 1, and loads as a checklist; type 5 below loads as a group.
   auto typed = Quiet(R"J({"Language":"English (US)","Voice":"Mike","Root":{"Type":257,"Name":"X","Items":[]}})J");
   ASSERT_NE(typed.first, nullptr);
   EXPECT_TRUE(typed.first->IsChecklist());
   auto group = Quiet(R"J({"Language":"English (US)","Voice":"Mike","Root":{"Type":5,"Name":"G","Items":7}})J");
   ASSERT_NE(group.first, nullptr); // a group does not look at "Items"
   EXPECT_FALSE(group.first->IsChecklist());
}

// List A is complete and only the last item of list B lacks the key, yet no part of the tree is
// kept.
TEST(Checklist, ItemWithoutVoiceBinLoadsNothing)
{
   std::string messages;
   auto [root, lv] = Quiet(
      R"J({"Language":"English (US)","Voice":"Linda","Root":{"Type":0,"Name":"G","Children":[
         {"Type":1,"Name":"A","Items":[{"Title":"T","Action":"A","VoiceText":"","VoiceBin":""}]},
         {"Type":1,"Name":"B","Items":[{"Title":"Flaps","Action":"Up","VoiceText":""}]}]}})J",
      &messages);
   EXPECT_EQ(root, nullptr);
   // "Linda" is a known voice, so the default code here shows that a failed load drops the
   // language and voice as well.
   EXPECT_EQ(lv, Default);
   // The message has to name both the key and the item's title, so that a user can find the entry
   // in a long file.
   EXPECT_NE(messages.find("VoiceBin"), std::string::npos) << messages;
   EXPECT_NE(messages.find("Flaps"), std::string::npos) << messages;
}

TEST(Checklist, LanguageAndVoice)
{
   // Builds a small file with an empty checklist in which only the two names vary.
   const auto withVoice = [](const std::string& language, const std::string& voice) {
      return Quiet(R"J({"Language":")J" + language + R"J(","Voice":")J" + voice
                   + R"J(","Root":{"Type":1,"Name":"C","Items":[]}})J");
   };
   auto linda = withVoice("English (US)", "Linda");
   ASSERT_NE(linda.first, nullptr);
   // Linda is 36 and English (US) 17, so the whole code is 36 * 256 + 17 = 9233.
   EXPECT_EQ(linda.second >> 8, 36);
   EXPECT_EQ(linda.second & 0xFF, 17);
   auto unknown = withVoice("Klingon", "Linda");
   ASSERT_NE(unknown.first, nullptr); // the tree still loads
   // One unknown name is enough to replace the whole pair: the known voice is not kept beside a
   // default language.
   EXPECT_EQ(unknown.second, Default);
   EXPECT_EQ(withVoice("English (US)", "Nobody").second, Default);
}

TEST(Checklist, SaveThenLoadGivesTheSameTree)
{
   auto [root, lv] = SerializeJSON::Load(TwoItems);
   ASSERT_NE(root, nullptr);
   // Zeros at both ends and a 255 would be lost or changed if the clip were handled as text. Four
   // bytes also need Base64 padding, which the three bytes of the first item do not.
   root->GetChild(0)->GetItems()[1].SetAudioBin(std::vector<std::uint8_t>{0, 255, 7, 0});
   root->AddChild(std::make_unique<Node>("Empty group", Node::Type::Group));
   const tts::voicerss::LanguageVoice linda = 36 << 8 | 17;
   const std::string text = SerializeJSON::Save(*root, linda);
   // After "Root" the first blank must be the one inside "Before start", six characters in. A
   // blank after any earlier colon or comma would be found first.
   EXPECT_EQ(text.find(' ', text.find("\"Root\"")), text.find("Before start") + 6); // compact
   // rfind with position 0 looks only at the start, so this is a "starts with" test. It also fixes
   // the order of the keys.
   EXPECT_EQ(
      text.rfind(R"J({"Language":"English (US)","Voice":"Linda","Root":{"Type":0,"Name":"Cessna","Children":)J", 0),
      0u);
   auto [back, backLv] = SerializeJSON::Load(text);
   ASSERT_NE(back, nullptr);
   // The two trees are separate objects, so they are compared by content and not by pointer.
   EXPECT_TRUE(back->IsSameTree(*root));
   EXPECT_EQ(backLv, linda);

   const auto dir = scratch::MakeDir();
   const auto path = dir / "Checklist.ckl";
   ASSERT_TRUE(SerializeJSON::Save(path, *root, linda));
   Checklist loaded;
   ASSERT_TRUE(loaded.Load(path.string()));
   EXPECT_TRUE(loaded.GetRoot()->IsSameTree(*root));

   // A file that fails to load replaces the tree with none.
   scratch::WriteAll(dir / "broken.ckl", {'{'});
   testing::internal::CaptureStderr();
   EXPECT_FALSE(loaded.Load((dir / "broken.ckl").string()));
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(loaded.GetRoot(), nullptr);
   EXPECT_FALSE(loaded.Load((dir / "missing.ckl").string()));
   // Save does not create a folder that is not there; it returns false.
   EXPECT_FALSE(SerializeJSON::Save(dir / "no-such-folder" / "x.ckl", *root, linda));
}

// A second JSON reader parses the saved text and writes it out again. Equal bytes then prove the
// key order, the escapes and the absence of blanks in one comparison.
TEST(Checklist, PythonReadsWhatWeWriteByteForByte)
{
   if (!peer::Available("/usr/bin/python3")) {
      GTEST_SKIP() << "python3 not installed";
   }
   auto [root, lv] = SerializeJSON::Load(TwoItems);
   ASSERT_NE(root, nullptr);
   // Covers what a writer can get wrong: a quote and a backslash that need escapes, a two-byte
   // UTF-8 letter that must stay as it is, and a tab that must become \t.
   root->GetChild(0)->GetItems()[0] = Item("Quote \" and \\ and \xC3\xA9", "tab\there", "", {9, 8, 7, 6, 5});
   const std::string text = SerializeJSON::Save(*root, lv);
   // Python would by default put blanks after commas and colons and escape non-ASCII letters. The
   // separators and ensure_ascii=False switch both off, or the output could not match ours.
   const auto out = peer::Run("/usr/bin/python3",
                              {"-c", "import sys, json, base64\n"
                                     "d = json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
                                     "item = d['Root']['Children'][0]['Items'][0]\n"
                                     "assert list(base64.b64decode(item['VoiceBin'])) == [9, 8, 7, 6, 5]\n"
                                     "sys.stdout.write(json.dumps(d, separators=(',', ':'), ensure_ascii=False))"},
                              QByteArray::fromStdString(text));
   ASSERT_TRUE(out.has_value());
   EXPECT_EQ(out->toStdString(), text);
}

TEST(Checklist, BrokenOrHostileFilesLoadNothing)
{
   // A parser that recursed without limit would use up its stack on this many open arrays.
   const std::string deepArrays(100000, '[');
   // Well-formed JSON with 40 groups around one checklist. A checklist without items is accepted
   // elsewhere, so the depth is what remains to be refused.
   std::string deepGroups = R"J({"Language":"English (US)","Voice":"Mike","Root":)J";
   for (int i = 0; i < 40; ++i) {
      deepGroups += R"J({"Type":0,"Name":"g","Children":[)J";
   }
   deepGroups += R"J({"Type":1,"Name":"c"})J";
   for (int i = 0; i < 40; ++i) {
      deepGroups += "]}";
   }
   deepGroups += "}";
   // The zero byte is added as a char, because a zero inside a literal would end its conversion to
   // std::string. In the last case 0xC3 is followed by 0x28, which is no UTF-8 continuation byte.
   const std::string cases[] = {
      "",
      "{",
      "[]",
      "null",
      deepArrays,
      deepGroups,
      TwoItems + " x",
      std::string(R"J({"Language":"English (US)")J") + '\0' + "}",
      R"J({"Language":1,"Voice":"Mike","Root":{"Type":1,"Name":"C"}})J",
      R"J({"Language":"English (US)","Voice":"Mike"})J",
      R"J({"Language":"English (US)","Voice":"Mike","Root":[1,2]})J",
      R"J({"Language":"English (US)","Voice":"Mike","Root":{"Type":-1,"Name":"C"}})J",
      R"J({"Language":"English (US)","Voice":"Mike","Root":{"Type":1.5,"Name":"C"}})J",
      R"J({"Language":"English (US)","Voice":"Mike","Root":{"Type":"1","Name":"C"}})J",
      R"J({"Language":"English (US)","Voice":"Mike","Root":{"Type":1,"Name":7}})J",
      R"J({"Language":"English (US)","Voice":"Mike","Root":{"Type":0,"Name":"G","Children":{"a":1}}})J",
      R"J({"Language":"English (US)","Voice":"Mike","Root":{"Type":0,"Name":"G","Children":[3]}})J",
      WithItem("5"),
      WithItem(R"J({"Title":1,"Action":"A","VoiceText":"","VoiceBin":""})J"),
      "{\"Language\":\"English (US)\",\"Voice\":\"Mike\",\"Root\":{\"Type\":1,\"Name\":\"\xC3\x28\"}}",
   };
   // A failure prints the index, since the texts can be very long or hold a zero byte.
   for (std::size_t i = 0; i < std::size(cases); ++i) {
      auto [root, lv] = Quiet(cases[i]);
      EXPECT_EQ(root, nullptr) << i;
      EXPECT_EQ(lv, Default) << i;
   }
   // A text cut inside a multi-byte sequence is an encoding error.
   for (const char* cut : {"[\"Trr\xF2", "{\"Language\":\"\xE2\x82", "[\"\xC3"}) {
      // 0xF2 opens a four-byte sequence, 0xE2 0x82 is two bytes of three, and 0xC3 is one of two.
      std::string messages;
      EXPECT_EQ(Quiet(cut, &messages).first, nullptr) << cut;
      EXPECT_NE(messages.find("JSON error"), std::string::npos) << cut;
   }
   // Bad Base64 is an empty clip, not a broken file.
   auto [root, lv] = Quiet(WithItem(R"J({"Title":"T","Action":"A","VoiceText":"","VoiceBin":"@@@"})J"));
   // The key VoiceBin is there, which is what the load insists on; what it holds may be unusable.
   ASSERT_NE(root, nullptr);
   EXPECT_TRUE(root->GetItems()[0].GetVoiceBin().empty());
   // Texts end at their first zero byte.
   auto zero = Quiet(WithItem(R"J({"Title":"ab\u0000cd","Action":"A","VoiceText":"","VoiceBin":""})J"));
   ASSERT_NE(zero.first, nullptr);
   EXPECT_EQ(zero.first->GetItems()[0].GetTitle(), "ab");
}

// Something other than a file in the checklist's place is said, with where;
// a missing file is simply no checklist.
TEST(Checklist, AFolderNamedLikeTheFileIsReported)
{
   const std::filesystem::path dir = scratch::MakeDir();
   std::filesystem::create_directories(dir / "Checklist.ckl");
   vazu::checklist::Checklist checklist;
   // One capture spans both loads, so the exact comparison below also proves that the missing file
   // printed nothing.
   testing::internal::CaptureStderr();
   EXPECT_FALSE(checklist.Load((dir / "Checklist.ckl").string()));
   EXPECT_FALSE(checklist.Load((dir / "Missing.ckl").string()));
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_EQ(log, "Checklist: " + (dir / "Checklist.ckl").string() + " is not a file; no checklist.\n");
   std::filesystem::remove_all(dir);
}

// Edits a tree step by step; the expected positions depend on the calls before them.
TEST(Checklist, TreeEditing)
{
   Node root("root", Node::Type::Group);
   // The parent takes ownership and returns a plain pointer, which stays good only while the node
   // lives.
   Node* a = root.AddChild(std::make_unique<Node>("a", Node::Type::Checklist));
   // An index past the end appends, giving a, c. Inserting b at 1 then gives a, b, c, and -1
   // appends as well, so z comes last.
   Node* c = root.InsertChild(5, std::make_unique<Node>("c", Node::Type::Checklist));
   Node* b = root.InsertChild(1, std::make_unique<Node>("b", Node::Type::Checklist));
   Node* z = root.InsertChild(-1, std::make_unique<Node>("z", Node::Type::Group));
   ASSERT_EQ(root.GetChildCount(), 4);
   EXPECT_EQ(root.GetChild(0), a);
   EXPECT_EQ(root.GetChild(1), b);
   EXPECT_EQ(root.GetChild(2), c);
   EXPECT_EQ(root.GetChild(3), z);
   EXPECT_EQ(c->GetParent(), &root);
   EXPECT_EQ(c->FindChildIndexInParent(), 2);
   // A node without a parent reports 0 here, not -1, so 0 does not prove that it is a first child.
   EXPECT_EQ(root.FindChildIndexInParent(), 0);
   EXPECT_EQ(root.FindChildIndex(&root), -1);

   a->AddItem(Item("a1", "", "", {}));
   c->AddItem(Item("c1", "", "", {}));
   Node* deep = z->AddChild(std::make_unique<Node>("deep", Node::Type::Checklist));
   deep->AddItem(Item("d1", "", "", {}));
   // Goes through the children in order and down into groups: b has no items, so the result is a1,
   // c1 and then d1 from below z.
   const auto items = root.GetAllSubTreeItems();
   ASSERT_EQ(items.size(), 3u);
   EXPECT_EQ(items[0]->GetTitle(), "a1");
   EXPECT_EQ(items[2]->GetTitle(), "d1");
   EXPECT_EQ(root.FindItemOwner(items[2]), deep);
   const Item stranger;
   EXPECT_EQ(root.FindItemOwner(&stranger), nullptr);

   // The order becomes c, b, a, z. Swapping an index with itself succeeds, while 4, one past the
   // last, is refused.
   EXPECT_TRUE(root.Swap(0, 2));
   EXPECT_TRUE(root.Swap(1, 1));
   EXPECT_FALSE(root.Swap(0, 4));
   EXPECT_EQ(root.GetChild(0), c);
   EXPECT_EQ(root.GetChild(-1), nullptr);
   EXPECT_EQ(root.GetChild(4), nullptr);
   // An index out of range deletes nothing.
   root.DeleteChild(9);
   EXPECT_EQ(root.GetChildCount(), 4);
   // The caller now owns z and its parent link is cleared. Three children remain, so taking index
   // 3 again gives null.
   std::unique_ptr<Node> taken = root.TakeChild(3);
   ASSERT_EQ(taken.get(), z);
   EXPECT_EQ(taken->GetParent(), nullptr);
   EXPECT_EQ(root.TakeChild(3), nullptr);
   // This destroys c, so the pointer c must not be used from here on; b and a remain.
   root.DeleteChild(0);
   EXPECT_EQ(root.GetChildCount(), 2);
}
