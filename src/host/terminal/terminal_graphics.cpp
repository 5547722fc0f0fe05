/*
 * Decides how pictures are drawn in this terminal, from environment variables and from the
 * terminal's answers to queries. ReadTerminalEnvironment() gathers the variables, WorthAsking()
 * tells whether to query at all, AnswersComplete() and ParseAnswers() read the reply, and
 * ChooseGraphics() weighs it all. The functions keep no state between calls.
 */
#include "host/terminal/terminal_graphics.h"

#include <cstdlib>

namespace tolmerak {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an empty one look the same to the callers.
  return value ? value : "";
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool InTmux(const TerminalEnvironment& env) {
  return env.tmux || env.termProgram == "tmux" || StartsWith(env.term, "tmux");
}

// screen names its terminal "screen", and so does tmux unless told otherwise.
bool InScreen(const TerminalEnvironment& env) {
  // tmux is ruled out first, as a TERM of "screen" alone does not tell the two apart.
  return !InTmux(env) && (env.screen || StartsWith(env.term, "screen"));
}

// The numbers of the parameters of a CSI answer, as text, split at ';'.
bool HasParameter(std::string_view params, std::string_view wanted) {
  while (!params.empty()) {
    const size_t end = params.find(';');
    // Whole parameters are compared, so "4" is found in "62;4;22" but not in "62;42".
    if (params.substr(0, end) == wanted) return true;
    if (end == std::string_view::npos) break;
    params.remove_prefix(end + 1);
  }
  return false;
}

// The CSI answer that starts with `lead` and ends with `final`: its parameters, or nothing.
std::optional<std::string_view> CsiAnswer(std::string_view answer, std::string_view lead,
                                          char final) {
  const std::string start = std::string("\x1b[") + std::string(lead);
  // Other answers may stand before or after the wanted one, so each place where the start matches
  // is tried until one has only digits and semicolons up to `final`. ESC [?62;4c with lead "?" and
  // final 'c' gives "62;4"; a reply cut off before the 'c' gives nothing.
  for (size_t at = answer.find(start); at != std::string_view::npos;
       at = answer.find(start, at + 1)) {
    const size_t from = at + start.size();
    size_t end = from;
    while (end < answer.size() &&
           ((answer[end] >= '0' && answer[end] <= '9') || answer[end] == ';'))
      ++end;
    if (end < answer.size() && answer[end] == final) return answer.substr(from, end - from);
  }
  return std::nullopt;
}

}  // namespace

std::optional<TerminalGraphics> TerminalGraphicsNamed(std::string_view name) {
  for (TerminalGraphics g : {TerminalGraphics::kKitty, TerminalGraphics::kSixel,
                             TerminalGraphics::kBlocks, TerminalGraphics::kAscii})
    if (NameOf(g) == name) return g;
  return std::nullopt;
}

std::string_view NameOf(TerminalGraphics graphics) {
  switch (graphics) {
    case TerminalGraphics::kKitty:
      return "kitty";
    case TerminalGraphics::kSixel:
      return "sixel";
    case TerminalGraphics::kBlocks:
      return "blocks";
    case TerminalGraphics::kAscii:
      return "ascii";
  }
  return "";
}

TerminalEnvironment ReadTerminalEnvironment() {
  TerminalEnvironment env;
  env.term = Env("TERM");
  env.colorTerm = Env("COLORTERM");
  env.termProgram = Env("TERM_PROGRAM");
  // Only whether these three are set matters, not what they hold.
  env.kittyWindow = !Env("KITTY_WINDOW_ID").empty();
  env.tmux = !Env("TMUX").empty();
  env.screen = !Env("STY").empty();
  return env;
}

bool AnswersComplete(std::string_view answer) { return CsiAnswer(answer, "?", 'c').has_value(); }

TerminalAnswers ParseAnswers(std::string_view answer) {
  TerminalAnswers result;
  const auto attributes = CsiAnswer(answer, "?", 'c');
  // The attributes answer decides whether anything counts: without it, even a kitty OK or a cell
  // size in the text is left unread.
  if (!attributes) return result;
  result.answered = true;
  result.sixel = HasParameter(*attributes, "4");
  result.kitty = answer.find("\x1b_Gi=31;OK") != std::string_view::npos;
  if (const auto cell = CsiAnswer(answer, "6;", 't')) {
    const size_t semicolon = cell->find(';');
    if (semicolon != std::string_view::npos) {
      // Height comes before width in this answer: ESC [6;16;8t is a cell 8 wide and 16 tall. A
      // missing number reads as 0 and fails the range check below, which takes both sizes or
      // neither.
      const int height = std::atoi(std::string(cell->substr(0, semicolon)).c_str());
      const int width = std::atoi(std::string(cell->substr(semicolon + 1)).c_str());
      if (width > 0 && height > 0 && width < 1000 && height < 1000) {
        result.cellWidth = width;
        result.cellHeight = height;
      }
    }
  }
  return result;
}

bool WorthAsking(const TerminalEnvironment& env) {
  // Inside a multiplexer nothing is asked, whatever terminal is outside it.
  if (InTmux(env) || InScreen(env)) return false;
  // The Linux console and plain terminals would show the kitty query as text.
  return !(env.term.empty() || env.term == "dumb" || env.term == "linux" ||
           StartsWith(env.term, "vt1") || StartsWith(env.term, "vt2"));
}

TerminalChoice ChooseGraphics(const TerminalEnvironment& env, const TerminalAnswers& answers,
                              std::optional<TerminalGraphics> asked) {
  TerminalChoice choice;
  const bool multiplexer = InTmux(env) || InScreen(env);
  // Worked out apart from the graphics kind, and not changed by `asked`.
  choice.trueColour = env.colorTerm == "truecolor" || env.colorTerm == "24bit" ||
                      env.term.ends_with("-direct") || env.kittyWindow;
  // The first match wins: the user's wish, then kitty, then sixel, then letters for plain
  // terminals; otherwise the default of TerminalChoice stays. The kitty window variable counts
  // only when no answer came and no multiplexer is there, so a terminal that answered without
  // kitty is believed over it.
  if (asked) {
    choice.graphics = *asked;
  } else if (answers.kitty || (!answers.answered && !multiplexer && env.kittyWindow)) {
    choice.graphics = TerminalGraphics::kKitty;
  } else if (answers.sixel) {
    choice.graphics = TerminalGraphics::kSixel;
  } else if (env.term == "dumb" || StartsWith(env.term, "vt1") || StartsWith(env.term, "vt2")) {
    choice.graphics = TerminalGraphics::kAscii;
  }
  // This applies to a kind that was asked for too: sixel asked for inside screen still becomes
  // blocks, and inside tmux it stays sixel with passThrough set.
  const bool pixels =
      choice.graphics == TerminalGraphics::kKitty || choice.graphics == TerminalGraphics::kSixel;
  // tmux hands graphics on to the terminal outside it when wrapped so (and allowed to). screen
  // has nothing so, and gets blocks.
  if (pixels && multiplexer) {
    if (InTmux(env))
      choice.passThrough = true;
    else
      choice.graphics = TerminalGraphics::kBlocks;
  }
  return choice;
}

}  // namespace tolmerak
