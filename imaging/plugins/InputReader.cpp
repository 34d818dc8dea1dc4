/*
 * Picks a reader by the first byte and builds it over the same stream. The caller must still run
 * StartInput before FetchRow; an unknown byte throws instead of returning null.
 */
#include "imaging/plugins/InputReader.h"

#include "imaging/plugins/BmpReader.h"
#include "imaging/plugins/DecodeError.h"
#include "imaging/plugins/PluginStream.h"
#include "imaging/plugins/PpmReader.h"

std::unique_ptr<TInputReader> SelectInputReader(TPluginStream& Stream)
{
    switch (PeekFirstByte(Stream)) {
    case 'B': return std::make_unique<TBmpReader>(Stream);
    case 'P': return std::make_unique<TPpmReader>(Stream);
    default: throw TDecodeError("Unrecognized input file format");
    }
}
