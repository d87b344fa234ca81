#pragma once

#include "platform/clock.h"
#include "platform/window/win_app.h"

namespace tavrik {

// The converter program: runs the main dialog once; the program ends when it closes.
class CConverterApp : public CWinApp {
public:
    // `clock` dates the point records of every conversion.
    CConverterApp(IWindowBackend& backend, IClock& clock);

    bool InitInstance() override;

private:
    IClock& clock;
};

} // namespace tavrik
