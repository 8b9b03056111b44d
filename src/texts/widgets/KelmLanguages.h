// Mirroring a panel's children for the right-to-left interface language.
#pragma once

#include <cstdint>

#include "texts/KelmLanguages.h"

class QWidget;

// Brings AControl's mirrored state in line with the reading direction of
// ALanguage: flips it when the language is right to left and the control is
// not mirrored, or the other way round. Returns whether it flipped now.
bool ApplyLanguageDirection(QWidget* AControl, int32_t ALanguage);

// The stored mirrored flag; false for a control that was never flipped.
bool IsMirrored(const QWidget* AControl);

// Mirrors AControl's children at every level: x positions of absolutely placed
// children, left and right in layouts and alignments. Each flipped control's
// flag toggles; a control without children is left unchanged, flag included.
void FlipChildren(QWidget* AControl);
