#pragma once

#include "app/ValueRange.h"

// The fields of the sugar dialog (CSugarDlg), exchanged with the document's sugar times by
// CSugarCoffee::CopyToDialog and CopyFromDialog.
struct SugarDlgData {
    // The doses as the dialog takes them and, for the T38A family, as the write sends them and
    // the read takes them back: the normal dose up to 120, the extra-sweet one up to twice that;
    // the bitter dose, which the dialog passes through, what its byte carries.
    static constexpr ValueRange NormalRange{0, 120};
    static constexpr ValueRange ExtraSweetRange{0, 2 * NormalRange.highest};
    static constexpr ValueRange BitterRange{0, 255};

    int bitter = 0;         // kept, not shown
    int normal = 0;
    int extraSweet = 0;
    bool turnsMode = false; // the doses are container turns (T38A family), not tenths of a second
};
