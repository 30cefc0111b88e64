/*
 * Supplies the vobject library's product name to the vCalendar export.
 */
#include "exchange/CExportVCalendar.h"

#include "lib/vobject/vcal_writer.h"

const char* CExportVCalendar::GetProductName() const { return VCAL_PRODUCT_NAME; }
