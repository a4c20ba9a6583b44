/*
 * Turns the rebuilt flight and task data into digests for the signature check. Both functions
 * replace the whole comparand, so one NumberArea can serve the two checks in turn.
 */
#include "signature_checks.h"

#include "md5.h"
#include "signed_streams.h"

namespace {

void finishDigest(NumberArea& comparand, Md5Context& context)
{
    comparand = NumberArea{};
    digestIntoComparand(comparand, context);
}

}  // namespace

void digestRebuiltFlight(const VerifierState& state, NumberArea& comparand)
{
    const FlightStream stream = rebuiltFlightStream(state.flight);
    Md5Context context;
    // When the running digest can't be finished for this stream, the context is started afresh and
    // the whole stream is digested.
    if (!finishRunningFlightDigest(state.flight.digest, stream, context)) {
        md5Init(context);
        digestFlightStream(context, stream);
    }
    finishDigest(comparand, context);
}

void digestRebuiltTask(const VerifierState& state, NumberArea& comparand)
{
    // A copy, so completing the tail leaves the block in the state as it was read.
    TaskBlock block = state.task.block;
    completeTaskTail(block, state.flight.flightDate, state.flight.serialNumber);
    Md5Context context;
    md5Init(context);
    md5UpdateBytes(context, taskBlockBytes(block));
    finishDigest(comparand, context);
}
