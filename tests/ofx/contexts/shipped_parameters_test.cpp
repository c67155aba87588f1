// The parameters of the shipped identity.
#include "ofx/contexts/parameter_table.h"

#include "ofx/contexts/context_plugins.h"

namespace velotone::testing {
namespace {

using namespace parameter_table;

// The shipped identity: the input tool without the defringe, the monitoring
// tool and the common options, nothing else.
TEST(ParameterTable, TheShippedIdentityHasTheInputAndMonitoringToolsOnly) {
    ContextPlugin shipped;
    auto instance = shipped.instance();
    ASSERT_TRUE(instance);
    Strings expected;
    for (const Page& page : {input_page(false), monitor_page()}) {
        expect_page(*instance, page);
        expected.push_back(page.name);
        for (const Row& row : page.rows) expected.push_back(row.name);
    }
    for (const char* common :
         {"propertiesGroup", "precisionComputation", "allDisableButton", "x2es4f5da1dff235dd12ssd"}) {
        expected.push_back(common);
    }
    Strings names;
    for (const host::ParamInfo& param : instance->params()) names.push_back(param.name);
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace velotone::testing
