#include "echo/instance.h"

#include "echo/description.h"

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
    // The parameters' table holds the start values: inside the editor's ranges, every tap off,
    // and no type (silence) until a settings file or the editor sets one.
    echo = echostartparams();
    updateecho();
}
