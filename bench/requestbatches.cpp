/*
 * Declares the --requests and --batches options and reads them into the two fields.
 */
#include "requestbatches.h"

#include "benchoptions.h"

namespace {

const QString RequestsOption = QStringLiteral("requests");
const QString BatchesOption = QStringLiteral("batches");

} // namespace

void RequestBatches::declare(BenchOptions &options)
{
    options.addNumber(RequestsOption, QStringLiteral("Requests per batch."), 500);
    options.addNumber(BatchesOption, QStringLiteral("Batches per side (--quick: 3)."), 10);
}

RequestBatches::RequestBatches(const BenchOptions &options)
    : requests(options.number(RequestsOption)),
      batches(options.isSet(BatchesOption) || !options.quick() ? options.number(BatchesOption) : 3)
{
}
