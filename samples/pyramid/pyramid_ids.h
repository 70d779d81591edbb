// The sample's own numbers, beside the framework's (appbase/resource_ids.h). Plain #defines, so
// that the resource compiler reads them too.
#pragma once

// The texture on or off (menu and the T key).
#define CmdToggleTexture 41001
