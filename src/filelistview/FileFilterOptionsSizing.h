// The filter-options window's sizes at the screen's resolution: its layout
// is laid out for 96 pixels per inch and scaled to the screen's, and it is
// made smaller where it would leave too little room on the screen.
#pragma once

#include <cstdint>

// ALength at APixelsPerInch instead of 96, halves to even; unchanged at 96
// or at a resolution not above 0.
int32_t ScaleFilterOptionsLength(int32_t ALength, int32_t APixelsPerInch);
// The client extent in one direction: unchanged while AClient plus
// 1.4 x APixelsPerInch (rounded) stays within AScreen, else AScreen less that
// amount (never below 1).
int32_t FitFilterOptionsClient(int32_t AClient, int32_t AScreen, int32_t APixelsPerInch);
