#pragma once

namespace QXlsx {

// A cell format. Only the default format (no font, fill, border or alignment of its own) exists, and
// cells written with it get the workbook's default style.
class Format
{
public:
    Format() = default;
};

} // namespace QXlsx
