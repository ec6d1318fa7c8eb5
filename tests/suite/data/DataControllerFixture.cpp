/*
 * Gives the fixture's counting summary and switchable provider creatable class records, each
 * naming its base class.
 */
#include "tests/suite/data/DataControllerFixture.h"

namespace data_test {

VXN_IMPLEMENT_CREATABLE_CLASS(TCountingSummary, TcxDataSummary)
VXN_IMPLEMENT_CREATABLE_CLASS(TSwitchProvider, TcxCustomDataProvider)

}  // namespace data_test
