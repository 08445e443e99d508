#pragma once

class BenchOptions;

// The batches of requests the bus benchmarks time, each until the client's
// stand-in has recorded all of it: --requests N per batch, --batches N per
// side.
class RequestBatches
{
public:
    static void declare(BenchOptions &options);

    explicit RequestBatches(const BenchOptions &options);

    int requests;
    int batches;
};
