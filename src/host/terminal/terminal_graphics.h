#pragma once
// How the picture is drawn in a terminal, and how that is found out: from the environment (what
// the terminal and a multiplexer around it say of themselves) and from the terminal's answers to
// a kitty graphics query and the primary device attributes (whose 4 means sixel).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolmerak {

enum class TerminalGraphics : uint8_t { kKitty, kSixel, kBlocks, kAscii };

// "kitty", "sixel", "blocks" or "ascii".
std::optional<TerminalGraphics> TerminalGraphicsNamed(std::string_view name);
std::string_view NameOf(TerminalGraphics graphics);

// What the environment says of the terminal and of a multiplexer around it.
struct TerminalEnvironment {
  std::string term, colorTerm, termProgram;
  bool kittyWindow = false;  // KITTY_WINDOW_ID
  bool tmux = false;         // TMUX
  bool screen = false;       // STY
};

// The environment of this process.
TerminalEnvironment ReadTerminalEnvironment();

// What the terminal answered: whether it answered the device attributes at all (a terminal that
// doesn't is given none of the rest), kitty graphics, sixel, and its cell size in pixels.
struct TerminalAnswers {
  bool answered = false;
  bool kitty = false;
  bool sixel = false;
  int cellWidth = 0, cellHeight = 0;
};

// The queries to send, in one write: the kitty graphics query, the cell size, and the device
// attributes last, which every terminal answers after the others.
inline constexpr std::string_view kTerminalQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c";

// Whether `answer` holds the device attributes' answer, the last one to come.
bool AnswersComplete(std::string_view answer);

// What `answer` says.
TerminalAnswers ParseAnswers(std::string_view answer);

// Whether the terminal is worth asking: not inside a multiplexer, which answers for itself, and
// not a terminal known not to understand the queries.
bool WorthAsking(const TerminalEnvironment& env);

struct TerminalChoice {
  TerminalGraphics graphics = TerminalGraphics::kBlocks;
  bool trueColour = false;
  // Graphics go through the multiplexer wrapped for passing through (tmux).
  bool passThrough = false;
};

// The best drawing the terminal offers, or `asked` where the command line asks for one.
TerminalChoice ChooseGraphics(const TerminalEnvironment& env, const TerminalAnswers& answers,
                              std::optional<TerminalGraphics> asked);

}  // namespace tolmerak
