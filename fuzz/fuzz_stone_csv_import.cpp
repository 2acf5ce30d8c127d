// The register's CSV import, fed any bytes (see StoneImportRoundTrip.h for what must hold).
#include "StoneImportRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StoneImportRoundTrip::check(StoneExchange::readCsv, StoneExchange::csvLine,
                                StoneExchange::csvHeader(), data, size);
    return 0;
}
