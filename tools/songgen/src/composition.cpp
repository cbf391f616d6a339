/*
 * Builds the soundtrack from tables: each entry of the arrangement fills one 64-row pattern and
 * names a four-bar chord table, an optional melody and the parts that play. ComposeOrbitsTheme
 * sets the song's timing, samples and empty patterns first, then passes each section and its start
 * row to ArrangeSection, which writes cells through TArranger. Rows count across the whole song
 * rather than within a pattern, so an echo begun at the end of one section can land in the next.
 * Instrument numbers, channel numbers and table order must therefore agree with what
 * ComposeOrbitsTheme puts into the song.
 */
#include "songgen/composition.h"

#include <array>
#include <string_view>

#include "songgen/synth.h"

namespace songgen {
namespace {

// Instruments, 1-based as the patterns name them.
enum : std::uint8_t { kPad = 1, kBass, kPluck, kBell, kHat, kThump };

// Channels and their places in the stereo field (0 left .. 15 right).
enum : int { kPad1, kPad2, kPad3, kBassChannel, kArp, kEcho, kMelody, kDrums, kChannels };
// Indexed by channel, so it follows the order of the enum above. The arpeggio at 3 and its echo at
// 12 mirror each other about the centre.
constexpr std::array<std::uint8_t, kChannels> kPan = {4, 7, 11, 7, 3, 12, 9, 8};
// Hats share the drum channel with the thump, which sits at 8, so they bring their own place.
constexpr std::uint8_t kHatPan = 10;

constexpr int kRowsPerBar = 16;  // sixteenth notes in 4/4
constexpr int kBarsPerPattern = kRowsPerPattern / kRowsPerBar;
constexpr int kEchoDelay = 3;  // a dotted eighth

// Note names to numbers: Note("F#5").
constexpr std::uint8_t Note(std::string_view name)
{
  // Octaves start at C, so A and B carry the largest offsets although their letters come first.
  constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int n = kSemitone[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++n;
    ++i;
  }
  // F#5 gives 5 + 1 + 12 * 5 = 66, and C4 gives 48 as song.h counts. The octave is a single digit,
  // and sharps are the only accidental read.
  return static_cast<std::uint8_t>(12 * (name[i] - '0') + n);
}

// Pad has one note for each of the three pad channels. Arp needs exactly five, since the step
// table in ArrangeSection indexes 0 to 4.
struct TChord {
  std::array<std::uint8_t, 3> Pad;
  std::uint8_t Bass;
  std::array<std::uint8_t, 5> Arp;  // ascending
};

// A: Dmaj7, Bm9, Gmaj9, Aadd9. B: Gmaj9, F#m7, Em9, A9, which leads home to D.
const std::array<TChord, 4> kVerse = {{
    {{Note("F#3"), Note("A3"), Note("C#4")},
     Note("D2"),
     {Note("D5"), Note("F#5"), Note("A5"), Note("C#6"), Note("E6")}},
    {{Note("F#3"), Note("A3"), Note("D4")}, Note("B1"), {Note("B4"), Note("D5"), Note("F#5"), Note("A5"), Note("C#6")}},
    {{Note("F#3"), Note("B3"), Note("D4")}, Note("G1"), {Note("G4"), Note("B4"), Note("D5"), Note("F#5"), Note("A5")}},
    {{Note("E3"), Note("A3"), Note("C#4")}, Note("A1"), {Note("A4"), Note("C#5"), Note("E5"), Note("A5"), Note("B5")}},
}};
const std::array<TChord, 4> kBridge = {{
    {{Note("F#3"), Note("B3"), Note("D4")}, Note("G1"), {Note("G4"), Note("B4"), Note("D5"), Note("F#5"), Note("A5")}},
    {{Note("E3"), Note("A3"), Note("C#4")},
     Note("F#1"),
     {Note("F#4"), Note("A4"), Note("C#5"), Note("E5"), Note("A5")}},
    {{Note("D3"), Note("G3"), Note("B3")}, Note("E2"), {Note("E4"), Note("G4"), Note("B4"), Note("D5"), Note("F#5")}},
    {{Note("E3"), Note("G3"), Note("C#4")}, Note("A1"), {Note("A4"), Note("C#5"), Note("E5"), Note("G5"), Note("B5")}},
}};

// Bar is 0..3 and Row 0..15, both relative to the section, so one melody can be placed in any
// pattern.
struct TMelodyNote {
  int Bar, Row;
  std::uint8_t Note;
};

using TMelody = std::vector<TMelodyNote>;

const TMelody kMelodyIntro = {{0, 0, Note("A5")}, {1, 4, Note("F#5")}, {2, 0, Note("B5")}, {3, 8, Note("E5")}};
const TMelody kMelodyVerse1 = {{0, 0, Note("F#5")}, {0, 6, Note("A5")},  {0, 12, Note("C#6")}, {1, 0, Note("D6")},
                               {1, 8, Note("B5")},  {1, 12, Note("A5")}, {2, 0, Note("B5")},   {2, 6, Note("F#5")},
                               {2, 10, Note("D6")}, {3, 0, Note("C#6")}, {3, 6, Note("E6")}};
const TMelody kMelodyVerse2 = {{0, 0, Note("A5")},  {0, 4, Note("C#6")}, {0, 8, Note("E6")}, {0, 14, Note("D6")},
                               {1, 0, Note("F#5")}, {1, 8, Note("A5")},  {2, 0, Note("D6")}, {2, 4, Note("B5")},
                               {2, 8, Note("F#5")}, {3, 0, Note("E5")},  {3, 8, Note("A5")}, {3, 12, Note("B5")}};
const TMelody kMelodyBridge1 = {{0, 0, Note("D6")}, {0, 6, Note("B5")}, {0, 10, Note("F#6")}, {1, 0, Note("C#6")},
                                {1, 8, Note("A5")}, {2, 0, Note("G5")}, {2, 4, Note("B5")},   {2, 8, Note("F#6")},
                                {3, 0, Note("E6")}, {3, 8, Note("C#6")}};
const TMelody kMelodyBridge2 = {{0, 0, Note("B5")},   {0, 8, Note("D6")}, {1, 0, Note("A5")}, {1, 6, Note("E6")},
                                {1, 12, Note("C#6")}, {2, 0, Note("B5")}, {2, 8, Note("G5")}, {2, 12, Note("F#5")},
                                {3, 0, Note("E5")},   {3, 4, Note("A5")}, {3, 8, Note("C#6")}};

// Chords and Melody point at the constant tables above, so sections can share them. Chords is
// dereferenced without a test and must be set.
struct TSection {
  const std::array<TChord, 4>* Chords;
  const TMelody* Melody;  // nullptr: none
  bool Arp, Bass, Hats, Thump;
  bool FadeOut;  // the last bar leads back into the start: the pads fade over its second half
};

// The position here is both the pattern number and the place in the order list. Only the last
// entry fades, because it is the one followed by the start of the song.
const std::array<TSection, 8> kArrangement = {{
    {&kVerse, &kMelodyIntro, false, false, false, false, false},
    {&kVerse, nullptr, true, false, false, false, false},
    {&kVerse, nullptr, true, true, true, false, false},
    {&kBridge, &kMelodyBridge1, true, true, true, true, false},
    {&kVerse, &kMelodyVerse1, true, true, true, true, false},
    {&kBridge, &kMelodyBridge2, true, true, true, true, false},
    {&kVerse, &kMelodyVerse2, true, true, false, false, false},
    {&kBridge, nullptr, true, false, false, false, true},
}};

// Writes cells by song-wide row. A cell holds a single effect, so panning and a volume slide
// cannot share one: whichever is written later replaces the other.
class TArranger {
 public:
  explicit TArranger(TSong& song) : song_(song) {}

  // Places a note with its panning; a position past the song's end is dropped.
  void Play(int globalRow, int channel, std::uint8_t instrument, std::uint8_t note, int volume, std::uint8_t pan)
  {
    TCell* cell = At(globalRow, channel);
    if (!cell) return;
    cell->Note = note;
    cell->Instrument = instrument;
    cell->Volume = static_cast<std::int8_t>(volume);
    cell->Effect = TEffect::SetPanning;
    cell->Param = pan;
  }
  void Play(int globalRow, int channel, std::uint8_t instrument, std::uint8_t note, int volume)
  {
    Play(globalRow, channel, instrument, note, volume, kPan[channel]);
  }

  // The amount sits in the low nibble, which means down, and must be 1..15. It overwrites the
  // cell's effect but leaves its note and volume alone.
  void SlideDown(int globalRow, int channel, int perTick)
  {
    if (TCell* cell = At(globalRow, channel)) {
      cell->Effect = TEffect::VolumeSlide;
      cell->Param = static_cast<std::uint8_t>(perTick & 0x0F);
    }
  }

  void Silence(int globalRow, int channel)
  {
    if (TCell* cell = At(globalRow, channel)) cell->Volume = 0;
  }

 private:
  // Splits a song-wide row: row 130 is pattern 2, row 2. Rows start at 0; past the last pattern
  // the result is nullptr, which callers take as nothing to write.
  TCell* At(int globalRow, int channel)
  {
    const std::size_t pattern = static_cast<std::size_t>(globalRow / kRowsPerPattern);
    if (pattern >= song_.Patterns.size()) return nullptr;
    return &song_.Patterns[pattern].At(globalRow % kRowsPerPattern, channel);
  }

  TSong& song_;
};

void ArrangeSection(TArranger& a, const TSection& section, int start)
{
  // Tied to the slides below and to the song's speed: at 6 ticks a row a slide acts on 5 of them,
  // so 4 rows by 2 or 8 rows by 1 both take off exactly 40.
  constexpr int kPadVolume = 40;
  for (int bar = 0; bar < kBarsPerPattern; ++bar) {
    const TChord& chord = (*section.Chords)[bar];
    const int b = start + bar * kRowsPerBar;
    const bool lastBar = bar == kBarsPerPattern - 1;

    // Pads swell in with the sample's attack and breathe out before the next
    // chord; at the end of the song they fade over the second half of the bar,
    // while the arpeggio plays on into the start.
    for (int v = 0; v < 3; ++v) {
      a.Play(b, kPad1 + v, kPad, chord.Pad[v], kPadVolume);
      if (section.FadeOut && lastBar) {
        for (int r = 8; r < kRowsPerBar; ++r) a.SlideDown(b + r, kPad1 + v, 1);
      } else {
        for (int r = 12; r < kRowsPerBar; ++r) a.SlideDown(b + r, kPad1 + v, 2);
      }
    }

    if (section.Arp) {
      // Up and down the chord in eighths; the echo answers a dotted eighth
      // later from the other side, filling the gaps with sixteenths.
      constexpr std::array<int, 8> kSteps = {0, 1, 2, 3, 4, 3, 2, 1};
      // Arpeggio notes fall on even rows and echoes on odd ones, 3 to 17 from the bar's start. The
      // last echo thus lands on row 1 of the next bar, ahead of that bar's own first echo on row
      // 3; after the final bar Play drops it.
      for (int step = 0; step < 8; ++step) {
        const std::uint8_t note = chord.Arp[kSteps[step]];
        // Accents the downbeat, then the even steps. Echoes take three fifths in whole numbers:
        // 36, 30 and 26 become 21, 18 and 15.
        const int volume = step == 0 ? 36 : (step % 2 ? 26 : 30);
        a.Play(b + 2 * step, kArp, kPluck, note, volume);
        a.Play(b + 2 * step + kEchoDelay, kEcho, kPluck, note, volume * 3 / 5);
      }
    }

    if (section.Bass) {
      a.Play(b, kBassChannel, kBass, chord.Bass, 52);
      a.Play(b + 10, kBassChannel, kBass, chord.Bass, 36);
      // Seven semitones up is the fifth: D2, number 26, becomes A2, number 33.
      a.Play(b + 14, kBassChannel, kBass, static_cast<std::uint8_t>(chord.Bass + 7), 32);
    }

    if (section.Thump) {
      a.Play(b, kDrums, kThump, Note("C4"), 40);
      a.Play(b + 8, kDrums, kThump, Note("C4"), 32);
    }
    if (section.Hats) {
      // Rows 2, 6, 10 and 14 miss the thumps on 0 and 8, and so does the extra hat on 15; on the
      // shared channel a later write to the same row would replace the earlier note.
      for (int r = 2; r < kRowsPerBar; r += 4) a.Play(b + r, kDrums, kHat, Note("C4"), r == 10 ? 20 : 16, kHatPan);
      if (section.Thump) a.Play(b + 15, kDrums, kHat, Note("C4"), 8, kHatPan);
    }
  }

  if (section.Melody)
    for (const TMelodyNote& m : *section.Melody)
      a.Play(start + m.Bar * kRowsPerBar + m.Row, kMelody, kBell, m.Note, 38);
}

}  // namespace

TSong ComposeOrbitsTheme()
{
  TSong song;
  song.Title = "Orbits";
  song.Channels = kChannels;
  song.ChannelPan.assign(kPan.begin(), kPan.end());
  song.Speed = 6;
  song.Tempo = 100;  // a row is 0.15 s, a pattern 9.6 s
  // Must follow the order of the instrument enum: kPad is 1 and plays Samples[0], kThump is 6 and
  // plays Samples[5].
  song.Samples = {MakePad(), MakePluckBass(), MakeGlassPluck(), MakeGlassBell(), MakeHat(), MakeThump()};

  // All patterns must exist before any section is arranged; otherwise an echo that spills into the
  // next pattern would be dropped as past the end.
  for (std::size_t i = 0; i < kArrangement.size(); ++i) {
    song.Patterns.emplace_back(kChannels);
    song.Orders.push_back(static_cast<std::uint8_t>(i));
  }
  TArranger arranger(song);
  for (std::size_t i = 0; i < kArrangement.size(); ++i)
    ArrangeSection(arranger, kArrangement[i], static_cast<int>(i) * kRowsPerPattern);
  return song;
}

}  // namespace songgen
