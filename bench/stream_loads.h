// The yardstick of a parallel copy: k LOAD DATA LOCAL streams at once, each on a
// connection of its own, which is what the server itself takes at width k.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/measurement.h"
#include "bench/server_settings.h"
#include "bench/slice_load.h"
#include "bench/stream_shares.h"
#include "bench/table_shape.h"

namespace qm::bench {

// Runs the streams at once, each its loads one after the other (loadSlice, so each is
// checked). The connections are opened and the threads started before the clock starts;
// it stops when the last stream is done. The measurement counts the rows of all streams.
// When a stream fails, the others run to their end, and then its error is thrown.
Measurement measureStreams(const ServerSettings& server, const TableShape& shape,
                           const TsvRowIndex& tsv,
                           const std::vector<std::vector<StreamLoad>>& streams);

}  // namespace qm::bench
