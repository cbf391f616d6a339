/*
 * Turns a flat text of alternating names and values, separated by '|', into a TPlugParameters.
 * Parsing starts from a default-constructed result and applies each pair as soon as it is cut off,
 * so a later valid duplicate wins. Unknown names and malformed colours or loop values are skipped
 * without an error, leaving the field as it was.
 */
#include "parameters.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace npmod32 {
namespace {

// Folds only `a`, and only ASCII letters, so `b` must already be lower case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

std::optional<std::uint32_t> ParseWebColour(std::string_view v)
{
  if (v.size() != 7 || v[0] != '#') return std::nullopt;
  std::uint32_t colour = 0;
  for (char c : v.substr(1)) {
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return std::nullopt;
    // The first digit ends up highest: "#FF8000" gives 0xFF8000.
    colour = colour << 4 | digit;
  }
  return colour;
}

void SetColour(std::uint32_t& field, std::string_view value)
{
  if (const auto colour = ParseWebColour(value)) field = *colour;
}

void Apply(TPlugParameters& p, std::string_view name, std::string_view value)
{
  // Names must match in exact lower case, unlike the value of "loop".
  if (name == "controls") {
    p.Controls = std::string(value);
  } else if (name == "loop") {
    if (EqualsIgnoringCase(value, "true"))
      p.Loop = true;
    else if (EqualsIgnoringCase(value, "false"))
      p.Loop = false;
  } else if (name == "vucolor") {
    SetColour(p.VuColor, value);
  } else if (name == "bgcolor") {
    SetColour(p.BackgroundColor, value);
  } else if (name == "vucolorhi") {
    SetColour(p.VuColorHigh, value);
  } else if (name == "spcolor") {
    SetColour(p.SpectrumColor, value);
  } else if (name == "spcolorhi") {
    SetColour(p.SpectrumColorHigh, value);
  }
}

}  // namespace

TPlugParameters ParsePlugParameters(const char* text)
{
  TPlugParameters p;
  if (!text) return p;
  // Longer text is cut at the limit, and a value cut short there is still applied.
  std::string_view rest(text, strnlen(text, kMaxParameterText));
  while (!rest.empty()) {
    const std::size_t nameEnd = rest.find('|');
    if (nameEnd == std::string_view::npos) break;  // a name without a value
    const std::string_view name = rest.substr(0, nameEnd);
    rest.remove_prefix(nameEnd + 1);
    const std::size_t valueEnd = rest.find('|');
    // Without a closing '|', valueEnd is npos and substr takes all that remains, so "loop|true"
    // needs no terminator.
    const std::string_view value = rest.substr(0, valueEnd);
    Apply(p, name, value);
    if (valueEnd == std::string_view::npos) break;
    rest.remove_prefix(valueEnd + 1);
  }
  return p;
}

}  // namespace npmod32
