/*
 * Turns the program's arguments into an IslandOptions, throwing std::invalid_argument at the first
 * thing it cannot accept. Parse walks the list once, and each flag checks its own value on the
 * way; rules that tie two flags together wait until after the loop, because flags may come in any
 * order. AdoptScriptHeader is for a second pass over an already parsed result: it fills in from a
 * touch script what the command line left open. Both end in CheckRunLength, so a run's length is
 * capped whichever source set it.
 */
#include "app/IslandOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace island {
namespace {

// Refused arguments all leave through this throw, so the code after a failed check can rely on the
// check having passed.
[[noreturn]] void Fail(const std::string& message) { throw std::invalid_argument(message); }

// strtod stops at the first character it cannot use, so `end` must reach the end of the text:
// "1.5s" stops at the 's' and is refused. Empty text passes that test and needs its own. errno is
// cleared first because strtod only ever sets it, and isfinite catches "inf" and "nan", which
// strtod accepts.
double ParseNumber(const std::string& flag, const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) {
    Fail(flag + " expects a number, got '" + text + "'");
  }
  return v;
}

// Reads base 10 only: "010" is ten, while "0x10" and "1e3" stop at the letter and are refused. The
// result is a long long, so callers check their range before narrowing it.
long long ParseInteger(const std::string& flag, const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE) {
    Fail(flag + " expects a whole number, got '" + text + "'");
  }
  return v;
}

// %g drops trailing zeros and keeps six significant digits: 0.5 prints as "0.5", 1000000 as
// "1e+06".
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A value from the command line as an error shows it: control characters (a line break in a
// scene name) as '?', so the message stays one line.
std::string Shown(std::string text) {
  // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there,
  // count as below 0x20 and turn into '?'.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

// Whether two paths name one file: "x" and "./x", a link and its target.
bool SameFile(const std::string& a, const std::string& b) {
  // The error_code overloads report trouble through `ec` instead of throwing. This first test can
  // only succeed for files that exist.
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
  // A recording often does not exist yet, so the names are compared instead. weakly_canonical
  // resolves the part of a path that exists and normalizes the rest, which makes "new.txt" and
  // "./new.txt" equal.
  const std::filesystem::path ca =
      std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  // A path that cannot be resolved is compared as typed.
  if (ec) return a == b;
  const std::filesystem::path cb =
      std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return ec ? a == b : ca == cb;
}

// However the run's length was set (flags or a touch script's header), the same caps hold.
void CheckRunLength(const IslandOptions& o, const std::string& how) {
  // Compared as doubles, before anything is narrowed to a frame count. 1000000 seconds at 1/60 is
  // 60 million frames and passes; at 0.001 it is a billion and fails. `how` names the source of
  // the step in the message.
  if (o.seconds && *o.seconds / o.dt > static_cast<double>(IslandOptions::kMaxFrames)) {
    Fail("--seconds " + Number(*o.seconds) + " at " + how + " " + Number(o.dt) +
         " would be more than the " + std::to_string(IslandOptions::kMaxFrames) +
         " frames a run can have");
  }
}

}  // namespace

IslandOptions IslandOptions::Parse(const std::vector<std::string>& args) {
  IslandOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Takes the argument after the flag and moves `i` onto it, so the loop's own ++i lands on the
    // next flag. Whatever follows is taken, even if it looks like a flag: "--report --fps" names a
    // report file "--fps". `flag` was bound before the move and still names the flag in messages.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) Fail(flag + " needs a value");
      return args[++i];
    };
    if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--autopilot") {
      o.autopilot = true;
    } else if (flag == "--fps") {
      o.fps = true;
    } else if (flag == "--gles") {
      o.gles = true;
    } else if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--seconds") {
      const double s = ParseNumber(flag, value());
      // The day count in the message is cut to a whole number: 1000000 / 86400 = 11.57 shows as
      // 11.
      if (s <= 0 || s > kMaxSeconds)
        Fail("--seconds must be above 0 and at most " + std::to_string(long(kMaxSeconds)) + " (" +
             std::to_string(long(kMaxSeconds / 86400)) + " days of game time)");
      o.seconds = s;
    } else if (flag == "--frames") {
      const long long n = ParseInteger(flag, value());
      // Checked while still a long long, since long has only 32 bits on some platforms.
      if (n <= 0 || n > kMaxFrames)
        Fail("--frames must be at least 1 and at most " + std::to_string(kMaxFrames));
      o.frames = static_cast<long>(n);
    } else if (flag == "--dt") {
      const double dt = ParseNumber(flag, value());
      if (dt <= 0 || dt > 1) Fail("--dt must be above 0 and at most 1 second");
      o.dt = static_cast<float>(dt);
      o.dtGiven = true;
    } else if (flag == "--seed") {
      const long long s = ParseInteger(flag, value());
      // Must come before the cast to unsigned, which would turn -1 into 18446744073709551615.
      if (s < 0) Fail("--seed must not be negative");
      o.seed = static_cast<unsigned long long>(s);
      // Kept apart from the value: "--seed 1" equals the default and must still win over a
      // script's seed. dtGiven and screenGiven work the same way.
      o.seedGiven = true;
    } else if (flag == "--data-dir") {
      o.dataDir = value();
      if (o.dataDir.empty()) Fail("--data-dir needs a directory");
    } else if (flag == "--scene") {
      // Shown() changes a name only if it holds a control character, so comparing the two is the
      // test for one.
      o.scene = value();
      // A scene is a name inside the assets, never a path.
      if (o.scene.empty() || o.scene.find_first_of("/\\") != std::string::npos ||
          o.scene.find("..") != std::string::npos || Shown(o.scene) != o.scene) {
        Fail("--scene expects a scene name such as 'island', got '" + Shown(o.scene) + "'");
      }
    } else if (flag == "--screen") {
      const std::string& v = value();
      // Split at the first 'x'. A second one ends up in the height, so "10x20x30" fails on
      // "20x30", and a missing side fails as an empty number.
      const size_t x = v.find('x');
      if (x == std::string::npos)
        Fail("--screen expects WIDTHxHEIGHT such as 1080x1920, got '" + v + "'");
      const long long w = ParseInteger(flag, v.substr(0, x));
      const long long h = ParseInteger(flag, v.substr(x + 1));
      if (w < 16 || h < 16 || w > 16384 || h > 16384)
        Fail("--screen sizes must be between 16 and 16384 pixels");
      o.screenWidth = static_cast<int>(w);
      o.screenHeight = static_cast<int>(h);
      o.screenGiven = true;
    } else if (flag == "--input" || flag == "--record" || flag == "--report" ||
               flag == "--screenshot" || flag == "--timeline" || flag == "--chart") {
      // An empty name would be ignored as if the flag were not there.
      const std::string& file = value();
      if (file.empty()) Fail(flag + " needs a file name");
      // chartFile is what remains when no other name matches, so a file flag added to the
      // condition above needs its own arm here or its name would land in chartFile.
      std::string& to = flag == "--input"        ? o.inputFile
                        : flag == "--record"     ? o.recordFile
                        : flag == "--report"     ? o.reportFile
                        : flag == "--screenshot" ? o.screenshotFile
                        : flag == "--timeline"   ? o.timelineFile
                                                 : o.chartFile;
      to = file;
    } else {
      // A bare word without dashes ends here too, as there are no positional arguments.
      Fail("unknown flag '" + Shown(flag) + "' (see --help)");
    }
  }
  if (o.seconds && o.frames) Fail("--seconds and --frames cannot be used together");
  // Runs without --dt as well, but the default step cannot reach the cap within kMaxSeconds.
  CheckRunLength(o, "--dt");
  if (o.autopilot && !o.inputFile.empty())
    Fail("--autopilot and --input cannot be used together: the bot has the only finger");
  if (!o.recordFile.empty() && !o.inputFile.empty() && SameFile(o.recordFile, o.inputFile))
    Fail("--record and --input name the same file: the recording would overwrite the script");
  return o;
}

void IslandOptions::AdoptScriptHeader(const engine::InputScriptHeader& header) {
  if (header.seed && !seedGiven) seed = *header.seed;
  if (header.step && !dtGiven) dt = static_cast<float>(*header.step);
  // --seconds also blocks the header's frame count, so a run never gets both limits from here.
  if (header.frames && !frames && !seconds) {
    // The header sets the run's length as --frames would, so the same cap holds.
    if (*header.frames < 1 || *header.frames > kMaxFrames) {
      Fail(Shown(inputFile) + ": the header's '# frames " + std::to_string(*header.frames) +
           "' is more than the " + std::to_string(kMaxFrames) + " frames a run can have");
    }
    frames = header.frames;
  }
  // A small '# step' must not lift the cap on --seconds either.
  CheckRunLength(*this, Shown(inputFile) + "'s '# step'");
  // Width and height are taken as a pair; a header with only one of them changes nothing.
  if (header.screenWidth && header.screenHeight && !screenGiven) {
    screenWidth = *header.screenWidth;
    screenHeight = *header.screenHeight;
  }
}

std::string IslandOptions::Usage() {
  // The defaults quoted here are typed by hand and repeat the initial values in IslandOptions, so
  // both must change together.
  return R"(usage: island [flags]
  --headless          run without a window (also chosen when no display is found)
  --seconds S         run S seconds of game time, then stop
  --frames N          run N frames, then stop
  --dt STEP           fixed frame time of a headless run in seconds (default 1/60)
  --seed N            random seed of the scene (default: 1 headless, the clock in a window)
  --data-dir DIR      where progress is stored (default $XDG_DATA_HOME/island or ~/.local/share/island)
  --scene NAME        scene to load from assets/scenes (default island)
  --screen WxH        screen size of a headless run in pixels (default 1080x1920)
  --input FILE        play a touch script: lines 'TIME press|drag|release X Y'
  --record FILE       write every touch of the run as a touch script (with its seed, step and
                      screen), which --input FILE replays frame for frame
  --report FILE       write a JSON summary of the run
  --screenshot FILE   save the last frame as a PNG
  --autopilot         let the bot play
  --gles              draw the window with OpenGL ES 3.0 (the default on phones)
  --timeline FILE     with --autopilot: CSV of gold, purchases and levels once per game second
  --chart FILE        with --autopilot: SVG chart of gold over time with every purchase marked
  --fps               show the frame rate in a corner of the screen
)";
}

}  // namespace island
