#include "echo/instance.h"

echoparams echo;
echoderived derived;
echoengine echoinstance;

void updateecho()
{
    echoinstance.update(echo);
    derived = echoinstance.derived();
}

void echostartup()
{
    // Already inside the editor's ranges (volume 0..2, delay 10..2000 ms, feedback 0..0.99).
    for (int t = 0; t <= 4; t++) {
        echo.tapvol[t] = 1.0f;
        echo.tapdelay[t] = 100.0f;
        echo.tapfeedback[t] = 0.5f;
        echo.tapon[t] = 0;
    }
    updateecho();
}
