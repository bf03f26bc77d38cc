/*
 * Feeds the loader faulty scene texts and checks that each load throws a SceneError with a
 * one-line message naming the fault, and that nothing of the failed load stays in the scene. Small
 * helpers wrap a JSON fragment into a whole scene, a table pairs such texts with a piece of the
 * expected message, and one parameterized test puts every row through the same checks. Messages
 * name the file at fault: "test.json" for the text itself, or a template, asset or base that it
 * pulls in. A last test covers loads that start from a file path or a template name.
 */
#include <string>

#include "tests/engine/scene_io/LoaderFixture.h"

namespace engine::test {
namespace {

// GoogleTest only numbers the rows and prints a plain struct like this as raw bytes, so the test
// adds `what` to its failures to tell which row broke.
struct BadFile {
  const char* what;     // the kind of fault
  // Owned, because many rows build their text with the helpers below; a pointer into such a
  // temporary would dangle once the table is built.
  std::string text;     // the scene file
  // Searched for anywhere in the message, so a row may skip a prefix that other rows pin, or stop
  // early: several end at "no file " and leave the rest open.
  const char* message;  // a fragment the one-line message must hold
};

// One object "A" with one Gadget whose entry holds `fields`.
std::string WithGadget(const std::string& fields) {
  // The fields follow "type" and a comma, so an empty `fields` would make the JSON itself bad and
  // hide the fault meant. With "count": 2.5 the component becomes {"type": "Gadget", "count":
  // 2.5}.
  return R"({"objects": [{"name": "A", "components": [{"type": "Gadget", )" + fields + "}]}]}";
}
// The text goes between the brackets as it is, so it may be several objects or none. "3" gives
// {"objects": [3]}, reported as object "#0"; an unnamed second object is reported as "#1".
std::string WithObject(const std::string& object) { return R"({"objects": [)" + object + "]}"; }
// A scene based on the fixture's "stage" that says `changes`.
std::string OnStage(const std::string& changes) { return R"({"base": "stage", )" + changes + "}"; }
// Based on "stage" with the one override `entry`.
std::string StageOverride(const std::string& entry) {
  // OnStage expects whole keys, as it writes a comma after the base. The single entry has index 0,
  // hence the "override #0" reported when it names no object.
  return OnStage(R"("overrides": [)" + entry + "]");
}

// Give a row a single fault, since the load ends at the first exception. Some rows sit just past a
// limit: 600 brackets against 512 levels, mood 3 where 2 is the last, 3000000000 against the
// 32-bit maximum 2147483647. 1e39 fits a double but not a float, so the field refuses it, while
// 1e999 already fails in the JSON parser. Columns count from 1 and point at the last character of
// the refused token: the second comma is character 28 in the first row, the closing quote of "tag"
// is character 20 in the next.
const BadFile kBadFiles[] = {
    {"bad JSON", R"({"objects": [ {"name": "A",, } ] })",
     "test.json: bad JSON at line 1, column 28: syntax error"},
    {"bad JSON on a later line", "{\n \"objects\": [\n  {\"name\": \"A\" \"tag\": \"x\"}\n]}",
     "test.json: bad JSON at line 3, column 20"},
    {"value the component refuses", WithGadget(R"("label": "forbidden")"),
     R"(test.json: object "A": component Gadget: label "forbidden" is not allowed)"},
    {"number beyond a double", WithGadget(R"("speed": 1e999)"),
     "test.json: bad JSON: number overflow parsing '1e999'"},
    {"too deep", std::string(600, '['), "test.json: bad JSON: nested deeper than 512 levels"},
    {"not a scene", "[]", R"(test.json: expected an object with "objects", found an empty array)"},
    {"unknown top key", R"({"objects": [], "objs": []})", R"(test.json: unknown key "objs")"},
    {"objects not a list", R"({"objects": {}})",
     R"(key "objects": expected an array, found an object)"},
    {"object not an object", WithObject("3"), R"(object "#0": expected an object, found 3)"},
    {"missing name", WithObject(R"({"name": "A"}, {"tag": "x"})"),
     R"(object "#1": missing key "name")"},
    {"unknown object key, after a template loaded",
     WithObject(
         R"({"name": "A", "components": [{"type": "Gadget", "spawn": "Palm"}]}, {"name": "B", "positon": [0, 0, 0]})"),
     R"(test.json: object "B": unknown key "positon")"},
    {"bad placement", WithObject(R"({"name": "A", "position": [1, 2]})"),
     R"(object "A": key "position": expected an array of 3 numbers, found an array of 2 items)"},
    {"bad activity", WithObject(R"({"name": "A", "active": "yes"})"),
     R"(key "active": expected true or false)"},
    {"children not a list", WithObject(R"({"name": "A", "children": {}})"),
     R"(key "children": expected an array, found an object)"},
    {"nested path in messages",
     WithObject(
         R"({"name": "A", "children": [{"name": "B", "children": [{"name": "C", "scale": 1}]}]})"),
     R"(object "A/B/C": key "scale")"},
    {"unknown component type", WithObject(R"({"name": "A", "components": [{"type": "Gadgte"}]})"),
     R"(object "A": component #0: unknown component type "Gadgte" (close names: Gadget))"},
    {"component without type", WithObject(R"({"name": "A", "components": [{"count": 1}]})"),
     R"(component #0: missing key "type")"},
    {"bad enabled flag", WithGadget(R"("enabled": 1)"),
     R"(component Gadget: key "enabled": expected true or false, found 1)"},
    {"unknown field", WithGadget(R"("spead": 2)"),
     R"(test.json: object "A", component Gadget, field "spead": unknown field; known fields: flag, count, speed)"},
    {"missing asset", WithGadget(R"("table": "tables/Nope")"),
     R"(test.json: object "A", component Gadget, field "table": asset "tables/Nope": no file )"},
    {"asset outside the assets", WithGadget(R"("table": "../templates/Palm")"),
     R"(field "table": asset name "../templates/Palm": expected names of letters)"},
    {"asset that is no JSON", WithGadget(R"("table": "tables/Broken")"),
     R"(tables/Broken.json: bad JSON at line 1)"},
    {"int given a fraction", WithGadget(R"("count": 2.5)"),
     R"(field "count": expected an integer, found 2.5)"},
    {"int too large", WithGadget(R"("count": 3000000000)"),
     R"(field "count": expected an integer that fits 32 bits)"},
    {"enumeration value past its last", WithGadget(R"("mood": 3)"),
     R"(test.json: object "A", component Gadget, field "mood": expected an integer in 0..2 (0 calm, 1 tense, 2 busy), found 3)"},
    {"negative enumeration value", WithGadget(R"("mood": -1)"),
     R"(field "mood": expected an integer in 0..2 (0 calm, 1 tense, 2 busy), found -1)"},
    {"enumeration given a name", WithGadget(R"("mood": "busy")"),
     R"(field "mood": expected an integer in 0..2 (0 calm, 1 tense, 2 busy), found a string "busy")"},
    {"bool given a string", WithGadget(R"("flag": "yes")"),
     R"(field "flag": expected true or false, found a string "yes")"},
    {"float given a string", WithGadget(R"("speed": "fast")"),
     R"(field "speed": expected a number that fits a float)"},
    {"float out of range", WithGadget(R"("speed": 1e39)"),
     R"(field "speed": expected a number that fits a float, found 1e+39)"},
    {"string given a number", WithGadget(R"("label": 5)"),
     R"(field "label": expected a string, found 5)"},
    {"vector of the wrong size", WithGadget(R"("offset": [1, 2])"),
     R"(field "offset": expected an array of 3 numbers)"},
    {"vector with a string", WithGadget(R"("size": [1, "2"])"),
     R"(field "size": expected an array of 2 numbers)"},
    {"rotation not Euler angles", WithGadget(R"("turn": [0, 0, 0, 1])"),
     R"(field "turn": expected Euler angles in degrees)"},
    {"colour with a bad hex", WithGadget(R"("tint": "#12345")"),
     R"(field "tint": expected a colour)"},
    {"colour channel out of range", WithGadget(R"("tint": [1, 2, 0])"),
     R"(field "tint[1]": expected a number in 0..1, found 2)"},
    {"string list item", WithGadget(R"("names": ["a", 3])"),
     R"(field "names[1]": expected a string, found 3)"},
    {"float list item", WithGadget(R"("weights": [1, null])"),
     R"(field "weights[1]": expected a number that fits a float, found null)"},
    {"template field given a number", WithGadget(R"("spawn": 3)"),
     R"(field "spawn": expected a template name or null, found 3)"},
    {"record not an object", WithGadget(R"("slots": [1])"),
     R"(field "slots[0]": expected an object, found 1)"},
    {"unknown field in a record", WithGadget(R"("slots": [{"lable": "x"}])"),
     R"(field "slots[0].lable": unknown field; known fields: label, weight, anchor)"},
    {"dangling reference in a record", WithGadget(R"("slots": [{"anchor": "Nowhere"}])"),
     R"(field "slots[0].anchor": expected a transform at path "Nowhere", but no object has that path)"},
    {"dangling reference", WithGadget(R"("target": "A/missing")"),
     R"(field "target": expected an object at path "A/missing", but no object has that path)"},
    {"template path in a scene file", WithGadget(R"("target": ".")"),
     R"(at path ".", but no object has that path)"},
    {"reference not a path", WithGadget(R"("target": 5)"),
     R"(field "target": expected a path or null, found 5)"},
    {"reference list item", WithGadget(R"("group": ["A", 5])"),
     R"(field "group[1]": expected a path, found 5)"},
    {"reference to the wrong kind",
     R"({"objects": [{"name": "Managers", "children": [{"name": "GameManager", "components": [{"type": "Gadget", "partner": "Player"}]}]}, {"name": "Player"}]})",
     R"(test.json: object "Managers/GameManager", component Gadget, field "partner": expected an object with a Gadget at path "Player", found none)"},
    {"missing template file by field", WithGadget(R"("spawn": "Nope")"),
     R"(field "spawn": template "Nope": no file )"},
    {"missing template file by instance", WithObject(R"({"template": "Nope"})"),
     R"(object "Nope": template "Nope": no file )"},
    {"template name climbing out", WithGadget(R"("spawns": ["Palm", "../secret"])"),
     R"(field "spawns[1]": template name "../secret": expected letters, digits)"},
    {"instance name with a slash", WithObject(R"({"template": "sub/Palm"})"),
     R"(key "template": template name "sub/Palm")"},
    {"template cycle", WithObject(R"({"name": "A", "children": [{"template": "CycleA"}]})"),
     R"(CycleB.json: object "CycleB/CycleA": template cycle: CycleA -> CycleB -> CycleA)"},
    {"bad field in a template file", WithGadget(R"("spawn": "BadField")"),
     R"(BadField.json: object "BadField", component Gadget, field "count": expected an integer, found a string "many")"},
    {"bad JSON in a template file", WithObject(R"({"template": "BadJson"})"),
     R"(BadJson.json: bad JSON at line 2)"},
    {"dangling reference in a template file", WithObject(R"({"template": "BadRef"})"),
     R"(BadRef.json: object "BadRef", component Gadget, field "target": expected an object at path "nowhere")"},
    {"override of a component the template lacks",
     WithObject(R"({"template": "Coconut", "components": [{"type": "Gadget"}]})"),
     R"(test.json: object "Coconut": component Gadget: the instance of template "Coconut" has no Gadget on its root)"},
    {"unknown field in an override",
     WithObject(
         R"({"template": "Palm", "name": "P", "components": [{"type": "Gadget", "speeed": 1}]})"),
     R"(test.json: object "P", component Gadget, field "speeed": unknown field)"},
    {"bad reference in an override",
     WithObject(R"({"template": "Palm", "components": [{"type": "Gadget", "anchor": "crown"}]})"),
     R"(test.json: object "Palm", component Gadget, field "anchor": expected a transform at path "crown", but no object)"},
    {"base not a name", R"({"base": 3})",
     R"(test.json: key "base": expected a scene name, found 3)"},
    {"missing base", R"({"base": "nope"})", R"(test.json: key "base": scene "nope": no file )"},
    {"base name climbing out", R"({"base": "../templates/Palm"})",
     R"(test.json: key "base": scene name "../templates/Palm": expected letters, digits)"},
    {"base that is no JSON", R"({"base": "broken"})", "scenes/broken.json: bad JSON at line 2"},
    {"bases based on each other", R"({"base": "loop_a"})",
     R"(loop_b.json: key "base": scenes based on each other: loop_a -> loop_b -> loop_a)"},
    {"changes without a base", R"({"objects": [], "remove": ["A"]})",
     R"(test.json: key "remove": only a scene with a "base" has it)"},
    {"override of an object the base lacks", StageOverride(R"({"object": "Villain", "tag": "x"})"),
     R"(test.json: object "Villain": the base scene "stage" has no such object to override)"},
    {"removal of an object the base lacks", OnStage(R"("remove": ["Hero/Cape"])"),
     R"(test.json: object "Hero/Cape": the base scene "stage" has no such object to remove)"},
    {"override of an object the base's base had and the base removed",
     R"({"base": "stage_night", "overrides": [{"object": "Props/Box"}]})",
     R"(object "Props/Box": the base scene "stage_night" has no such object to override)"},
    {"override without its object", StageOverride(R"({"tag": "x"})"),
     R"(test.json: override #0: missing key "object")"},
    {"unknown key in an override", StageOverride(R"({"object": "Hero", "name": "Villain"})"),
     R"(test.json: object "Hero": unknown key "name" in an override)"},
    {"object changed twice", OnStage(R"("remove": ["Props"], "overrides": [{"object": "Props"}])"),
     R"(test.json: object "Props": named twice in "remove" and "overrides")"},
    {"removal not a path", OnStage(R"("remove": ["Props", 3])"),
     R"(test.json: key "remove", item #1: expected an object path, found 3)"},
    {"bad placement in an override", StageOverride(R"({"object": "Hero", "position": [1]})"),
     R"(test.json: object "Hero": key "position": expected an array of 3 numbers)"},
    {"unknown field in an override of the base",
     StageOverride(R"({"object": "Hero", "components": [{"type": "Gadget", "cont": 1}]})"),
     R"(test.json: object "Hero", component Gadget, field "cont": unknown field)"},
    {"override of a component the object lacks",
     StageOverride(R"({"object": "Props", "components": [{"type": "Marker"}]})"),
     R"(test.json: object "Props": component Marker: the object has no Marker to override)"},
    {"replacement of a component the object lacks",
     StageOverride(
         R"({"object": "Hero", "components": [{"type": "Beacon", "replaces": "Marker"}]})"),
     R"(test.json: object "Hero": component Beacon: the object has no Marker to replace)"},
    {"replacement by an unknown type",
     StageOverride(
         R"({"object": "Lights", "components": [{"type": "Beacn", "replaces": "Marker"}]})"),
     R"(test.json: object "Lights": component #0: unknown component type "Beacn" (close names: Beacon)"},
    {"replacement that cannot take the base's fields",
     StageOverride(
         R"({"object": "Hero", "components": [{"type": "Marker", "replaces": "Gadget"}]})"),
     R"(stage.json: object "Hero", component Marker (in place of Gadget, by test.json), field "count": unknown field)"},
    {"replacement outside an override", WithGadget(R"("replaces": "Marker")"),
     R"(test.json: object "A": component Gadget: key "replaces": only an override replaces)"},
    {"removal leaving a reference of the base dangling", OnStage(R"("remove": ["Lights/Sun"])"),
     R"(stage.json: object "Hero", component Gadget, field "target": expected an object at path "Lights/Sun", but no object has that path)"},
    {"control characters kept on one line", WithObject(R"({"name": "A\nB", "tag": 1})"),
     R"(object "A\nB": key "tag")"},
};

// GoogleTest builds a new fixture object for each row, so no row sees objects or templates that an
// earlier one left in its scene.
class SceneErrorTest : public LoaderTest, public ::testing::WithParamInterface<BadFile> {};

// The scene starts with one object of its own, because in an empty scene a loader that wiped
// everything on failure would pass too. The checks then go from the message to the hooks, the
// roots, the templates and finally the number of live objects.
TEST_P(SceneErrorTest, FailsWithOneLineNamingTheFaultAndLeavesTheSceneAsItWas) {
  GameObject* existing = scene.CreateObject("Existing");
  existing->AddComponent<Gadget>();
  // Drops whatever adding the Gadget logged, so that the check for an empty log below sees only
  // hooks run by the load.
  HookLog().clear();
  // Taken once Existing and its Gadget are there, so they are in both counts and any difference at
  // the end comes from the load.
  const size_t objectsBefore = engine::Object::LiveCount();

  const BadFile& bad = GetParam();
  try {
    loader.LoadSceneText(scene, bad.text, "test.json");
    // Reached only when nothing was thrown; FAIL also returns, so the state checks are skipped for
    // a text that loaded. An exception of another type is not caught here and fails the test in
    // GoogleTest.
    FAIL() << bad.what << ": loaded";
  } catch (const SceneError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(bad.message), std::string::npos) << bad.what << "\n got: " << message;
    // This must hold even when a name contains a line break. In the table's last row the JSON
    // escape turns the name into A, a real newline and B, and the message has to show it as a
    // backslash and an n again.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }

  // Removing the objects afterwards could not undo what a hook had done, so none may run before
  // the whole load has succeeded.
  EXPECT_TRUE(HookLog().empty()) << bad.what;
  // An ASSERT, because the next line indexes the list and must not run on an empty one.
  ASSERT_EQ(scene.roots().size(), 1u);
  // Compares addresses, so an equal object built anew in its place would not pass.
  EXPECT_EQ(scene.roots()[0], &existing->transform());
  // Templates have to go as well as roots. In the row with "positon", object A names the template
  // Palm and the fault comes only with object B, so Palm must be taken back out.
  for (const char* name : {"Palm", "Coconut", "CycleA", "CycleB", "BadRef", "BadField"})
    EXPECT_EQ(scene.FindTemplate(name), nullptr) << bad.what << ": " << name;
  scene.Step(0.02f);  // destruction is carried out at the end of the frame
  // Compared only after the step, since objects marked for destruction still count until then.
  // This also catches objects that the failed load made but that hang under no root.
  EXPECT_EQ(engine::Object::LiveCount(), objectsBefore) << bad.what;
}

// Makes one test per row, with the row's index from 0 at the end of its name. Inserting a row in
// the middle therefore renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P(EveryKind, SceneErrorTest, ::testing::ValuesIn(kBadFiles));

// The three failures follow each other on one loader and one scene, so each call also runs after
// an earlier failed one.
TEST_F(LoaderTest, FilesThatCannotBeFoundAreNamed) {
  try {
    loader.LoadScene(scene, Data() / "scenes/nope.json");
    FAIL();
  } catch (const SceneError& e) {
    // The fragment starts at "scenes/" because the folder before it depends on where the test data
    // lies.
    EXPECT_NE(std::string(e.what()).find("scenes/nope.json: cannot be read"), std::string::npos)
        << e.what();
  }
  try {
    loader.LoadTemplate(scene, "Nope");
    FAIL();
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("template \"Nope\": no file "), std::string::npos)
        << e.what();
  }
  // The cycle shows only when CycleB names CycleA again, and by then CycleA is already being
  // loaded. The unfinished template must not stay findable, or a later lookup would get it.
  EXPECT_THROW(loader.LoadTemplate(scene, "CycleA"), SceneError);
  EXPECT_EQ(scene.FindTemplate("CycleA"), nullptr);
}

}  // namespace
}  // namespace engine::test
