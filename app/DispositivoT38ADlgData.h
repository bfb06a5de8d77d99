#pragma once

#include "app/ValueRange.h"

// The fields of the T38A device dialog (DispositivoT38ADlg), taken into a row by
// CDeviceCoffee::FillFromDeviceT38ADlg; the reading of a T38A machine fills it without any
// dialog.
struct DispositivoT38ADlgData {
    static constexpr int NoType = -1;
    // The device's dose, as the dialog takes it, the write sends it and the read takes it back.
    static constexpr ValueRange PulsesRange{0, 1024};
    static constexpr ValueRange TurnsRange{0, 30000};

    int waterPulses = 0;         // flow-meter pulses
    int turns = 0;               // container turns
    int estimatedMilligrams = 0; // turns x milligrams per turn, shown only
    int type = NoType;           // the device's T38A row (see SetupT38A)
    int family = 0;              // program family of the document: which rows there are
};
