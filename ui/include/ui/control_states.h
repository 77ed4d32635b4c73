#pragma once

#include <array>
#include <cstddef>

// The enabled state of the controls the main window switches, after each of
// its events, as one table. A click whose preview may fail switches in two
// steps: what lands before the picture loads, and what only a load that
// succeeded goes on to switch.
enum class WindowState {
    Created,
    DirectoryChanged,
    FileClickedBeforePreview,
    FileClickedAfterPreview,
    EntryClickedBeforePreview,
    EntryClickedAfterPreview,
    ListEmptied,
};

enum class Switch { Keep, Off, On };

struct ControlStates {
    Switch add;         // ToolButton1
    Switch save;        // ToolButton3
    Switch remove;      // ToolButton2
    Switch preview;     // PodgladChkBox
    Switch alignment;   // WyrownanieCombo
    Switch pathCaption; // LabelSc
    Switch pathLabel;   // sciezkaLabel
};

constexpr ControlStates ControlStatesAfter(WindowState state)
{
    constexpr Switch _ = Switch::Keep;
    constexpr Switch off = Switch::Off;
    constexpr Switch on = Switch::On;
    // Rows in WindowState's order.      add  save remove preview alignment caption label
    constexpr std::array<ControlStates, 7> kTable{{
        /* Created */ {off, off, off, off, off, off, on},
        /* DirectoryChanged */ {_, _, _, off, _, off, _},
        /* FileClickedBeforePreview */ {on, off, off, on, off, _, _},
        /* FileClickedAfterPreview */ {_, _, _, _, _, on, on},
        /* EntryClickedBeforePreview */ {_, _, _, on, on, _, _},
        /* EntryClickedAfterPreview */ {off, on, on, _, _, on, _},
        /* ListEmptied */ {_, _, off, off, _, off, off},
    }};
    return kTable[static_cast<std::size_t>(state)];
}
