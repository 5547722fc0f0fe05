// The terminal host as a person meets it: the program in a tmux pane of 160 × 50 cells in
// truecolour, drawn in half blocks. What the pane shows (captured with its colours) is decoded
// cell by cell and compared with the pictures the PC showed (the run's own --frames); keys and
// Ctrl+C go in with send-keys; after every way out the pane's terminal is as it was before.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture_helpers.h"
#include "temp_folder.h"

namespace tolmerak::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kCols = 160, kRows = 50;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    pclose(pipe);
  }
  return out;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// A tmux server of its own, with one pane that runs `script` in sh.
class Tmux {
 public:
  Tmux(const fs::path& folder, const std::string& script) : socket_(folder / "tmux.sock") {
    const std::string command = "TERM=xterm-256color tmux -S " + Quote(socket_.string()) +
                                " -f /dev/null new-session -d" + " -x " + std::to_string(kCols) +
                                " -y " + std::to_string(kRows) + " -e COLORTERM=truecolor -s t " +
                                Quote("sh -c " + Quote(script));
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  ~Tmux() { Run("kill-server"); }

  std::string Run(const std::string& args) const {
    return Output("tmux -S " + Quote(socket_.string()) + " " + args + " 2>/dev/null");
  }
  std::string Capture() const { return Run("capture-pane -p -e -N -t t"); }
  std::string Text() const { return Run("capture-pane -p -t t"); }
  void Keys(const std::string& keys) const { Run("send-keys -t t " + keys); }
  // Whether the pane is on the alternate screen, and whether its cursor shows.
  std::string State() const {
    return Trimmed(Run("display -p -t t '#{alternate_on} #{cursor_flag}'"));
  }

 private:
  fs::path socket_;
};

// The script around the program: the terminal's settings before and after, the exit status, the
// program's process id; then the pane stays for a look.
std::string Script(const fs::path& folder, const std::string& args) {
  const std::string f = Quote(folder.string());
  return "cd " + f + " && stty -a > before && sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' " +
         Quote(TOLMERAK_BINARY) + " --terminal --terminal-graphics blocks --start-time 12:00:00 " +
         args + "; echo $? > status; stty -a > after; touch done; exec sleep 600";
}

bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds longest = 20s) {
  const auto until = std::chrono::steady_clock::now() + longest;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// A cell as the pane shows it: upper and lower colour (0xRRGGBB, -1 for the terminal's default),
// and the character.
struct Cell {
  int64_t upper = -1, lower = -1;
  std::string text;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Reads capture-pane -e output: SGR colours and characters, row by row.
std::vector<std::vector<Cell>> DecodePane(const std::string& pane) {
  std::vector<std::vector<Cell>> rows(1);
  int64_t fg = -1, bg = -1;
  for (size_t i = 0; i < pane.size();) {
    const unsigned char c = static_cast<unsigned char>(pane[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < pane.size() && pane[i + 1] == '[') {
      const size_t end = pane.find('m', i);
      std::vector<int> p;
      std::string params = pane.substr(i + 2, end - i - 2);
      for (size_t at = 0; at <= params.size();) {
        const size_t next = std::min(params.find(';', at), params.size());
        p.push_back(next > at ? std::stoi(params.substr(at, next - at)) : 0);
        at = next + 1;
      }
      for (size_t k = 0; k < p.size(); ++k) {
        if (p[k] == 0) fg = bg = -1;
        if (p[k] == 39) fg = -1;
        if (p[k] == 49) bg = -1;
        if ((p[k] == 38 || p[k] == 48) && k + 4 < p.size() + 0 && p[k + 1] == 2) {
          (p[k] == 38 ? fg : bg) = p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4];
          k += 4;
        }
      }
      i = end + 1;
    } else {
      const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      Cell cell;
      cell.text = pane.substr(i, length);
      // An upper half block shows the foreground above the background; a blank, the background.
      cell.upper = cell.text == "\xe2\x96\x80" ? fg : bg;
      cell.lower = bg;
      rows.back().push_back(cell);
      i += length;
    }
  }
  return rows;
}

// The picture as the pane should show it, worked out here: the largest 4:3 block of cells
// (a cell twice as tall as wide, two picture rows each), centred; each half cell the colour of
// the picture pixel under its centre.
std::vector<std::vector<Cell>> Expected(const DecodedPng& png, int cols = kCols, int rows = kRows) {
  // Terminals wider than 4:3 here: the rows limit, 8/3 columns a row (133 at 50 rows).
  const int h = rows;
  const int w = (8 * rows + 1) / 3;
  const int left = (cols - w) / 2;
  std::vector<std::vector<Cell>> cells(rows, std::vector<Cell>(cols));
  const auto colour = [&](int sx, int sy) {
    return int64_t{png.palette[png.indices[static_cast<size_t>(sy) * png.width + sx]]};
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = static_cast<int>((x + 0.5) * png.width / w);
      const int upper = static_cast<int>((2 * y + 0.5) * png.height / (2 * h));
      const int lower = static_cast<int>((2 * y + 1.5) * png.height / (2 * h));
      cells[y][left + x] = {colour(sx, upper), colour(sx, lower), ""};
    }
  return cells;
}

// How many cells of the picture's block differ between what the pane shows and `expected`.
int Differences(const std::vector<std::vector<Cell>>& pane,
                const std::vector<std::vector<Cell>>& expected, std::vector<bool>* same = nullptr) {
  if (expected.empty()) return kCols * kRows;  // no such frame
  const int rows = static_cast<int>(expected.size());
  const int cols = static_cast<int>(expected[0].size());
  int differ = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      const Cell& want = expected[y][x];
      if (want.upper < 0) continue;  // outside the picture
      const bool inPane = y < static_cast<int>(pane.size()) && x < static_cast<int>(pane[y].size());
      const bool match = inPane && pane[y][x].upper == want.upper && pane[y][x].lower == want.lower;
      if (same) (*same)[static_cast<size_t>(y) * cols + x] = match;
      differ += match ? 0 : 1;
    }
  return differ;
}

struct Frame {
  int number;
  double seconds;
};

std::vector<Frame> Frames(const fs::path& folder) {
  std::vector<Frame> frames;
  std::ifstream in(folder / "frames.tsv");
  std::string header;
  std::getline(in, header);
  Frame frame{};
  std::string mode;
  while (in >> frame.number >> frame.seconds >> mode) frames.push_back(frame);
  return frames;
}

fs::path FrameFile(const fs::path& folder, int number) {
  char name[16];
  std::snprintf(name, sizeof name, "%06d.png", number);
  return folder / name;
}

std::vector<std::vector<Cell>> ExpectedFrame(const fs::path& folder, int number, int cols = kCols,
                                             int rows = kRows) {
  const auto png = ReadPng(FrameFile(folder, number));
  if (!png) return {};
  return Expected(*png, cols, rows);
}

// The frame the pane shows whole, among `frames`; 0 for none.
int FrameShown(const fs::path& framesDir, const std::vector<Frame>& frames,
               const std::string& pane) {
  const auto cells = DecodePane(pane);
  for (const Frame& frame : frames)
    if (Differences(cells, ExpectedFrame(framesDir, frame.number)) == 0) return frame.number;
  return 0;
}

// Whether the pane shows ILD! burning: the caption in its red, and flames in the fire's reds
// (darker, with no blue) in at least 40 halves of cells, as from a third of a second into its fire.
bool Burning(const std::string& pane) {
  constexpr int64_t kCaption = 0xFF2400;
  int caption = 0, flames = 0;
  for (const auto& row : DecodePane(pane))
    for (const Cell& cell : row)
      for (const int64_t c : {cell.upper, cell.lower}) {
        const int64_t red = c >> 16 & 0xFF, green = c >> 8 & 0xFF, blue = c & 0xFF;
        if (c == kCaption)
          ++caption;
        else if (c > 0 && blue == 0 && green < red)
          ++flames;
      }
  return caption > 0 && flames >= 40;
}

// What stty -a says, but for the size, which is the terminal's and not a setting.
std::string Settings(std::string stty) {
  const size_t rows = stty.find("rows ");
  const size_t end = stty.find("line =");
  if (rows != std::string::npos && end != std::string::npos) stty.erase(rows, end - rows);
  return stty;
}

std::string FileText(const fs::path& file) { return Trimmed(ReadText(file)); }

class TerminalInTmux : public ::testing::Test {
 protected:
  TempFolder folder;
  fs::path framesDir() const { return folder.path() / "frames"; }

  // Waits for the run to end, pressing `key` now and then if one is given (a key typed before
  // the prompt's wait begins doesn't answer it, and a loaded machine may be slow to get there).
  void WaitForEnd(const Tmux& tmux, const std::string& key = "") {
    const fs::path done = folder.path() / "done";
    ASSERT_TRUE(WaitFor(
        [&] {
          if (!key.empty() && !fs::exists(done)) {
            tmux.Keys(key);
            std::this_thread::sleep_for(300ms);
          }
          return fs::exists(done);
        },
        120s));
    // The terminal as it was: settings, main screen, cursor shown.
    EXPECT_EQ(Settings(ReadText(folder.path() / "before")),
              Settings(ReadText(folder.path() / "after")));
    EXPECT_EQ(tmux.State(), "0 1");
  }
  int Status() const { return std::stoi(FileText(folder.path() / "status")); }
  int Pid() const { return std::stoi(FileText(folder.path() / "pid")); }
  // Waits for the first picture: the title's dark grey on the pane.
  bool WaitForPicture(const Tmux& tmux) const {
    return WaitFor([&] { return tmux.Capture().find("48;2;32;32;32m") != std::string::npos; });
  }
  // What the pane shows once `wanted` holds of it, within half a minute; else its last capture.
  static std::string CaptureWhen(const Tmux& tmux,
                                 const std::function<bool(const std::string&)>& wanted) {
    std::string pane;
    WaitFor([&] { return wanted(pane = tmux.Capture()); }, 30s);
    return pane;
  }
  // What the pane shows once it is the run's frame `number` whole, fitted to `cols` × `rows`
  // cells (the frame is read once the run has written it; it is put in place whole).
  std::string CaptureFrame(const Tmux& tmux, int number, int cols = kCols, int rows = kRows) const {
    std::vector<std::vector<Cell>> expected;
    return CaptureWhen(tmux, [&](const std::string& pane) {
      if (expected.empty() && fs::exists(FrameFile(framesDir(), number)))
        expected = ExpectedFrame(framesDir(), number, cols, rows);
      return !expected.empty() && Differences(DecodePane(pane), expected) == 0;
    });
  }
};

// The title, a listing and a fire, each as the PC showed it; then the end, which keys hurry
// (they end the fires and shorten the holds and pauses left), and the terminal as before.
TEST_F(TerminalInTmux, ThePaneShowsThePicturesThePcShowed) {
  Tmux tmux(folder.path(), Script(folder.path(), "--frames " + Quote(framesDir().string())));
  ASSERT_TRUE(WaitForPicture(tmux));
  // Each as soon as the pane shows it: a loaded machine may show each picture late.
  const std::string title = CaptureFrame(tmux, 3);      // with its subtitle: 2 to 5 seconds
  const std::string autoexec = CaptureFrame(tmux, 15);  // AUTOEXEC.BAT in full: 7.2 to 10.2
  const std::string config = CaptureFrame(tmux, 39);    // CONFIG.SYS, 640 × 480: 16.6 to 21.6
  const std::string fire = CaptureWhen(tmux, Burning);  // ILD! burning: 30.6 to 37.6
  WaitForEnd(tmux, "Space");
  EXPECT_EQ(Status(), 0);

  const std::vector<Frame> frames = Frames(framesDir());
  ASSERT_GT(frames.size(), 45u);
  ASSERT_GT(frames.back().seconds, 30.6);  // the run went on into ILD!'s fire
  EXPECT_EQ(FrameShown(framesDir(), {frames.begin(), frames.begin() + 5}, title), 3);
  EXPECT_EQ(FrameShown(framesDir(), {frames.begin() + 10, frames.begin() + 20}, autoexec), 15);
  EXPECT_EQ(FrameShown(framesDir(), {frames.begin() + 30, frames.begin() + 45}, config), 39);

  // In the fire the picture changes every retrace, and the pane may be caught while it takes a
  // new picture: every cell is then one of two pictures the PC showed, the one before and the
  // one coming.
  const auto cells = DecodePane(fire);
  int best = 0, bestDiffer = kCols * kRows;
  for (const Frame& frame : frames) {
    if (frame.seconds < 29 || frame.seconds > 38) continue;
    const int differ = Differences(cells, ExpectedFrame(framesDir(), frame.number));
    if (differ < bestDiffer) best = frame.number, bestDiffer = differ;
  }
  ASSERT_GT(best, 0);
  bool explained = bestDiffer == 0;
  std::vector<bool> sameAsBest(kCols * kRows, true);
  Differences(cells, ExpectedFrame(framesDir(), best), &sameAsBest);
  for (int other = std::max(1, best - 8); !explained && other <= best + 8; ++other) {
    if (other == best) continue;
    std::vector<bool> sameAsOther(kCols * kRows, true);
    Differences(cells, ExpectedFrame(framesDir(), other), &sameAsOther);
    explained = true;
    for (size_t i = 0; i < sameAsBest.size(); ++i)
      if (!sameAsBest[i] && !sameAsOther[i]) explained = false;
  }
  EXPECT_TRUE(explained) << "closest frame " << best << " differs in " << bestDiffer << " cells";
}

// A key shortens the title's pause as in the window; Ctrl+C is the break, whose text and prompt
// come on the terminal's own screen as text, and the key that answers it ends the run.
TEST_F(TerminalInTmux, KeysShortenHoldsAndCtrlCIsTheBreak) {
  Tmux tmux(folder.path(), Script(folder.path(), "--frames " + Quote(framesDir().string())));
  ASSERT_TRUE(WaitForPicture(tmux));
  // The subtitle comes at 2.05 seconds and stays three; a key sent as soon as it shows brings
  // the next picture at once. The title's second picture follows its first by 14 ms: once the
  // pane shows it, the next change is the subtitle.
  const std::string first = CaptureFrame(tmux, 2);
  std::string title;
  ASSERT_TRUE(WaitFor([&] { return (title = tmux.Capture()) != first; }));
  tmux.Keys("Space");
  std::string next;
  ASSERT_TRUE(WaitFor([&] { return (next = tmux.Capture()) != title; }, 4s));
  tmux.Keys("C-c");
  ASSERT_TRUE(WaitFor([&] { return tmux.Text().find("return to system") != std::string::npos; }));
  const std::string text = tmux.Text();
  EXPECT_NE(text.find("*Break*"), std::string::npos) << text;
  EXPECT_NE(text.find("Hit any key to return to system"), std::string::npos) << text;
  EXPECT_EQ(tmux.State(), "0 1");  // the main screen, with its cursor, while the key is awaited
  EXPECT_FALSE(fs::exists(folder.path() / "status"));
  WaitForEnd(tmux, "x");
  EXPECT_EQ(Status(), 0);

  const std::vector<Frame> frames = Frames(framesDir());
  ASSERT_GE(frames.size(), 4u);
  EXPECT_EQ(FrameShown(framesDir(), {frames.begin(), frames.begin() + 3}, title), 3);
  // Without the key: 3.0. The margin is for a loaded machine, where the key reaches the pane late.
  EXPECT_LT(frames[3].seconds - frames[2].seconds, 2.5);
}

// A resized terminal gets the picture fitted anew.
TEST_F(TerminalInTmux, AResizedTerminalGetsThePictureFittedAnew) {
  Tmux tmux(folder.path(), Script(folder.path(), "--frames " + Quote(framesDir().string())));
  ASSERT_TRUE(WaitForPicture(tmux));
  tmux.Run("resize-window -t t -x 120 -y 40");
  const std::string title = CaptureFrame(tmux, 3, 120, 40);  // the title with its subtitle
  tmux.Keys("C-c");
  WaitForEnd(tmux, "x");

  // 40 rows: 107 columns from the seventh on.
  const auto cells = DecodePane(title);
  EXPECT_EQ(Differences(cells, ExpectedFrame(framesDir(), 3, 120, 40)), 0);
  // Nothing is left of the larger picture: the cells outside the new one are blank.
  for (size_t y = 0; y < cells.size() && y < 40; ++y)
    for (size_t x = 113; x < cells[y].size(); ++x)
      EXPECT_EQ(cells[y][x].lower, -1) << x << ", " << y;
}

// Every other way out leaves the terminal as it was found.
struct WayOut {
  const char* name;
  int signal;  // sent once the picture shows; 0 for none
  bool emptyDrive;
  int status;        // as the shell reports it; -1 for a failure
  const char* text;  // on the terminal's screen before the key that ends the run, or ""
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

class TerminalWaysOut : public TerminalInTmux, public ::testing::WithParamInterface<WayOut> {};

TEST_P(TerminalWaysOut, LeaveTheTerminalAsItWas) {
  const WayOut& way = GetParam();
  std::string args;
  if (way.emptyDrive) {
    fs::create_directories(folder.path() / "empty");
    args = "--drive-c " + Quote((folder.path() / "empty").string());
  }
  Tmux tmux(folder.path(), Script(folder.path(), args));
  ASSERT_TRUE(WaitForPicture(tmux));
  if (way.signal) {
    ASSERT_TRUE(WaitFor([&] { return fs::exists(folder.path() / "pid"); }));
    std::this_thread::sleep_for(300ms);
    kill(Pid(), way.signal);
  }
  if (*way.text) {
    ASSERT_TRUE(WaitFor([&] { return tmux.Text().find(way.text) != std::string::npos; }))
        << tmux.Text();
    EXPECT_EQ(tmux.State(), "0 1");
  }
  WaitForEnd(tmux, *way.text ? "Enter" : "");
  if (way.status >= 0)
    EXPECT_EQ(Status(), way.status);
  else
    EXPECT_NE(Status(), 0);  // died of the signal, or of the sanitizer's report of it
}

INSTANTIATE_TEST_SUITE_P(Each, TerminalWaysOut,
                         ::testing::Values(WayOut{"SIGTERM", SIGTERM, false, 0, ""},
                                           WayOut{"SIGHUP", SIGHUP, false, 0, ""},
                                           WayOut{"SIGINT", SIGINT, false, 0, "*Break*"},
                                           WayOut{"ErrorStop", 0, true, 1,
                                                  "Hit any key to return to system"},
                                           WayOut{"Crash", SIGSEGV, false, -1, ""}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tolmerak::testing
