// Where a line or a block of lines stands between two margins: the one rule
// the picture, the printer and the image export place text by.
#pragma once

#include <cstdint>

enum class TEdgeAlignment { Start, End, Centre };

// The start of ASize within AExtent, between the margins ABefore and AAfter:
// after the first margin, against the second, or centred between them with
// the half truncated toward zero. In 64 bits: any margins a setting gives fit.
int64_t AlignedStart(int64_t AExtent, int64_t ABefore, int64_t AAfter, int64_t ASize,
                     TEdgeAlignment AAlignment);

// The x of a line ATextWidth wide on a page or picture AWidth wide, for an
// alignment code: 1 right, 2 centred, anything else left. Bounded to 32 bits.
int32_t LineX(int32_t AWidth, int32_t AMarginLeft, int32_t AMarginRight, int32_t ATextWidth,
              int32_t AAlignment);
