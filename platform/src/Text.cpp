// Fonts and text drawing.
#include "GdiObjects.h"

Device::FontObject* Device::StockSystemFont()
{
    return nullptr;
}
