// Every parameter of the seven tools on an instance of the all-tools
// identity.
#include "ofx/contexts/parameter_table.h"

#include "ofx/contexts/context_plugins.h"

namespace velotone::testing {
namespace {

using namespace parameter_table;

TEST(ParameterTable, EveryToolParameterAsTheDefaultStateGivesIt) {
    ContextPlugin all;
    auto instance = all.instance();
    ASSERT_TRUE(instance);
    for (const Page& page : {input_page(true), monitor_page(), output_page(), export_page(), color_checker_page(),
                             blur_page(), vignette_page()}) {
        expect_page(*instance, page);
    }
}

}  // namespace
}  // namespace velotone::testing
