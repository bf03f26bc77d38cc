/*
 * Turns a run's purchases and its gold samples into a line chart, built as SVG text and saved to
 * disk. Spots and upgrades are first merged into one labelled list in time order. That list and
 * the samples then set the scales, and the drawing is appended piece by piece to a string, later
 * pieces painting over earlier ones. The drawing step does not sort its input, so both lists must
 * reach it ordered by time. File access is confined to the last step, which throws when the text
 * cannot be stored.
 */
#include "bot/GoldChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "game/progress/RunStats.h"

namespace island {
namespace {

// The canvas and the margins around the plot, in pixels. The plot spans x 90 to 1160 and y 150 to
// 580; the tall top margin holds the slanted purchase names.
constexpr double kWidth = 1200, kHeight = 660;
constexpr double kLeft = 90, kRight = 40, kTop = 150, kBottom = 80;

const char* UpgradeShortName(UpgradeType type) {
  switch (type) {
    case UpgradeType::PlayerCapacity:
      return "carry";
    case UpgradeType::WorkerSpeed:
      return "worker";
    case UpgradeType::HelperSpeed:
      return "h-speed";
    case UpgradeType::HelperCapacity:
      return "h-carry";
    case UpgradeType::HelperHire:
      return "hire";
  }
  return "upgrade";
}

const char* SpotShortName(SpotType type) {
  switch (type) {
    case SpotType::Coconut:
      return "palm";
    case SpotType::Factory:
      return "factory";
    case SpotType::Home:
      return "home";
    case SpotType::Robinsons:
      return "hut";
    default:
      return "spot";
  }
}

// A round step for about `count` ticks over `span`: 1, 2 or 5 times a power of ten.
double NiceStep(double span, int count) {
  const double raw = std::max(span / count, 1e-9);
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (raw <= m * p) return m * p;
  }
  return 10 * p;
}

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Works character by character, so the ampersand of an entity just written is not escaped again.
// Quotes pass unchanged, which suits text between tags but not attribute values.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

// Labels join a short name and a number: a Coconut spot with index 2 becomes "palm 2", a
// WorkerSpeed upgrade at level 3 "worker 3". The flag tells spots from upgrades and later picks
// the colour.
std::vector<GoldChart::Purchase> GoldChart::Purchases(const RunStats& stats) {
  std::vector<Purchase> out;
  for (const auto& s : stats.spotsBought) {
    out.push_back(
        {s.time, std::string(SpotShortName(s.type)) + " " + std::to_string(s.index), true});
  }
  for (const auto& u : stats.upgradesBought) {
    out.push_back(
        {u.time, std::string(UpgradeShortName(u.type)) + " " + std::to_string(u.level), false});
  }
  // Being stable, the sort leaves a spot ahead of an upgrade bought at the same time, and keeps
  // the recorded order within each kind.
  std::stable_sort(out.begin(), out.end(),
                   [](const Purchase& a, const Purchase& b) { return a.time < b.time; });
  return out;
}

std::string GoldChart::Svg(const std::vector<Timeline::Sample>& samples,
                           const std::vector<Purchase>& purchases, const std::string& title) {
  // At least one minute is charted, so X never divides by zero, even without samples.
  const double endSeconds =
      samples.empty() ? 60.0 : std::max(60.0, static_cast<double>(samples.back().second));
  // Once everything is bought the gold only piles up; the scale follows the gold up to the
  // last purchase so that the saving and spending before it stay readable.
  const double lastPurchase = purchases.empty() ? endSeconds : purchases.back().time;
  int maxGold = 10;
  // Samples up to a minute after the last purchase still count. With no purchases the cutoff is
  // the end of the run, so every sample does.
  for (const auto& s : samples) {
    if (s.second <= lastPurchase + 60) maxGold = std::max(maxGold, s.gold);
  }
  // Adds a fifth of headroom, then yMax rounds up to a whole grid step: a top of 130 becomes 156,
  // the step 20 and yMax 160.
  maxGold = static_cast<int>(maxGold * 1.2);
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  const double endMinutes = endSeconds / 60.0;
  const double xStep = NiceStep(endMinutes, 12);
  const double yStep = NiceStep(maxGold, 8);
  const double yMax = std::ceil(maxGold / yStep) * yStep;
  auto X = [&](double seconds) { return kLeft + plotW * (seconds / 60.0) / endMinutes; };
  // SVG y grows downwards, hence the inversion: no gold lands at 580, yMax at 150.
  auto Y = [&](double gold) { return kTop + plotH * (1.0 - gold / yMax); };

  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << " " << kHeight
      << "\" font-family=\"DejaVu Sans, sans-serif\">\n";
  svg << "<rect width=\"100%\" height=\"100%\" fill=\"#fffdf7\"/>\n";
  svg << "<text x=\"" << kWidth / 2
      << "\" y=\"30\" text-anchor=\"middle\" font-size=\"20\" font-weight=\"bold\">"
      << Escape(title) << "</text>\n";

  // Grid, ticks and axis labels.
  svg << "<g font-size=\"12\" fill=\"#444\">\n";
  // The small tolerance keeps the last grid line when repeated adding overshoots the end slightly.
  for (double m = 0; m <= endMinutes + 1e-9; m += xStep) {
    const double x = X(m * 60);
    svg << "<line x1=\"" << Num(x) << "\" y1=\"" << kTop << "\" x2=\"" << Num(x) << "\" y2=\""
        << kTop + plotH << "\" stroke=\"#e6e1d3\"/>\n";
    // With at least one minute shown, steps below 1 are 0.1, 0.2 or 0.5, so one decimal is exact.
    svg << "<text x=\"" << Num(x) << "\" y=\"" << kTop + plotH + 18 << "\" text-anchor=\"middle\">"
        << (xStep < 1 ? Num(m) : std::to_string(static_cast<int>(std::lround(m)))) << "</text>\n";
  }
  for (double g = 0; g <= yMax + 1e-9; g += yStep) {
    const double y = Y(g);
    svg << "<line x1=\"" << kLeft << "\" y1=\"" << Num(y) << "\" x2=\"" << kLeft + plotW
        << "\" y2=\"" << Num(y) << "\" stroke=\"#e6e1d3\"/>\n";
    svg << "<text x=\"" << kLeft - 8 << "\" y=\"" << Num(y + 4) << "\" text-anchor=\"end\">"
        << std::lround(g) << "</text>\n";
  }
  svg << "</g>\n";
  svg << "<line x1=\"" << kLeft << "\" y1=\"" << kTop + plotH << "\" x2=\"" << kLeft + plotW
      << "\" y2=\"" << kTop + plotH << "\" stroke=\"#333\"/>\n";
  svg << "<line x1=\"" << kLeft << "\" y1=\"" << kTop << "\" x2=\"" << kLeft << "\" y2=\""
      << kTop + plotH << "\" stroke=\"#333\"/>\n";
  svg << "<text x=\"" << kLeft + plotW / 2 << "\" y=\"" << kHeight - 30
      << "\" text-anchor=\"middle\" font-size=\"14\">game time (minutes)</text>\n";
  svg << "<text transform=\"translate(28 " << kTop + plotH / 2
      << ") rotate(-90)\" text-anchor=\"middle\" font-size=\"14\">gold</text>\n";

  // Purchases: a dashed line through the plot and a dot on the gold line. The names stand
  // in a row above the plot, slanted, each pushed right of its neighbour where they crowd,
  // with a short leader down to its purchase.
  constexpr double kLabelPitch = 12.5;  // pixels: one slanted 10-pixel name
  std::vector<double> at(purchases.size());
  // Left to right, each name moves at least one pitch past the one before: 100, 105, 110 become
  // 100, 112.5, 125.
  for (size_t i = 0; i < purchases.size(); ++i) {
    at[i] = X(purchases[i].time);
    if (i > 0) at[i] = std::max(at[i], at[i - 1] + kLabelPitch);
  }
  // Right to left, names pushed beyond the plot's right edge are drawn back while keeping the
  // pitch: 1150 and 1162.5 become 1147.5 and 1160. Testing before decrementing lets the unsigned
  // index stop at zero and copes with an empty list.
  for (size_t i = purchases.size(); i-- > 0;) {
    const double limit = i + 1 < purchases.size() ? at[i + 1] - kLabelPitch : kLeft + plotW;
    at[i] = std::min(at[i], limit);
  }
  // This index only moves forward across purchases, stopping at the latest sample not after each
  // one, so the two lists are walked once together.
  size_t sample = 0;
  for (size_t i = 0; i < purchases.size(); ++i) {
    const Purchase& p = purchases[i];
    const double x = X(p.time);
    while (sample + 1 < samples.size() && samples[sample + 1].second <= p.time) ++sample;
    const double gold = samples.empty() ? 0 : samples[sample].gold;
    const char* colour = p.spot ? "#2e8b3a" : "#2b62c4";
    svg << "<line x1=\"" << Num(x) << "\" y1=\"" << kTop << "\" x2=\"" << Num(x) << "\" y2=\""
        << kTop + plotH << "\" stroke=\"" << colour
        << "\" stroke-opacity=\"0.35\" stroke-dasharray=\"3 3\"/>\n";
    // The dot is held at the plot's top edge when the gold exceeds the scale, since it is not
    // clipped as the gold line is.
    svg << "<circle cx=\"" << Num(x) << "\" cy=\"" << Num(Y(std::min<double>(gold, yMax)))
        << "\" r=\"3.5\" fill=\"" << colour << "\"/>\n";
    // The leader rises 6 pixels straight up from the plot, then slants to the shifted name
    // position.
    svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-opacity=\"0.6\" points=\""
        << Num(x) << "," << kTop << " " << Num(x) << "," << kTop - 6 << " " << Num(at[i]) << ","
        << kTop - 16 << "\"/>\n";
    svg << "<text transform=\"translate(" << Num(at[i] + 2) << " " << kTop - 19
        << ") rotate(-60)\" font-size=\"10\" fill=\"" << colour << "\">" << Escape(p.label)
        << "</text>\n";
  }

  // The gold line, clipped to the plot where it runs off the top.
  svg << "<clipPath id=\"plot\"><rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << plotW
      << "\" height=\"" << plotH << "\"/></clipPath>\n";
  svg << "<polyline clip-path=\"url(#plot)\" fill=\"none\" stroke=\"#d4a017\" stroke-width=\"2\" "
         "points=\"";
  for (const auto& s : samples) svg << Num(X(s.second)) << "," << Num(Y(s.gold)) << " ";
  svg << "\"/>\n";

  // Unlike the scale, this looks at all samples, so a peak above yMax means the line was clipped
  // and the note is needed.
  int peak = 0;
  for (const auto& s : samples) peak = std::max(peak, s.gold);
  if (peak > yMax) {
    svg << "<text x=\"" << kLeft + plotW - 8 << "\" y=\"" << kTop + plotH + 36
        << "\" text-anchor=\"end\" font-size=\"11\" "
        << "fill=\"#8a6d00\">gold runs off the top once all is bought (" << peak
        << " at the end)</text>\n";
  }

  // Legend.
  const double lx = kLeft + plotW - 310, lyTop = kTop + 12;
  // The legend's colours are written out again here and must match those used for the gold line
  // and the dots.
  svg << "<g font-size=\"12\"><rect x=\"" << lx << "\" y=\"" << lyTop
      << "\" width=\"300\" height=\"64\" fill=\"#fffdf7\" "
      << "stroke=\"#ccc\"/>\n";
  svg << "<line x1=\"" << lx + 10 << "\" y1=\"" << lyTop + 16 << "\" x2=\"" << lx + 34 << "\" y2=\""
      << lyTop + 16 << "\" stroke=\"#d4a017\" stroke-width=\"2\"/><text x=\"" << lx + 42
      << "\" y=\"" << lyTop + 20 << "\">gold held</text>\n";
  svg << "<circle cx=\"" << lx + 22 << "\" cy=\"" << lyTop + 34
      << "\" r=\"3.5\" fill=\"#2e8b3a\"/><text x=\"" << lx + 42 << "\" y=\"" << lyTop + 38
      << "\">spot bought (palm, factory, home, hut)</text>\n";
  svg << "<circle cx=\"" << lx + 22 << "\" cy=\"" << lyTop + 52
      << "\" r=\"3.5\" fill=\"#2b62c4\"/><text x=\"" << lx + 42 << "\" y=\"" << lyTop + 56
      << "\">upgrade bought, with its new level</text></g>\n";
  svg << "</svg>\n";
  return svg.str();
}

// Replaces an existing file. A missing directory is not created, so opening fails and throws.
void GoldChart::Write(const std::filesystem::path& file, const std::string& svg) {
  std::ofstream out(file, std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write the chart to " + file.string());
  out << svg;
  // Closing flushes buffered text, so a write that fails late, as on a full disk, shows in the
  // check that follows.
  out.close();
  if (!out) throw std::runtime_error("cannot write the chart to " + file.string());
}

}  // namespace island
