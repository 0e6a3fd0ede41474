#pragma once

#include "support/driver/app_driver.h"
#include "support/stage/stage_fixture.h"
#include "ui/toolkit/registration.h"

/// A running engine that knows the toolkit's components, with a folder for the test's own assets.
class ToolkitTest : public Testing::AppTest {
protected:
    ToolkitTest() { Vyx::RxMvvm::RegisterToolkitTypes(); }

    Testing::TemporaryAssets assets;
};
