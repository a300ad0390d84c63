/*
 * Writes the identifier through a codec created for each call.
 */
#include "controls/catalog/model/page_id_format.h"

int FormatPageId(int32_t pageNumber, char16_t* buffer)
{
    return CPageIdCodec().FormatW(pageNumber, buffer);
}
