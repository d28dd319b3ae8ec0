// velmora's parameters, each named once: the type and, for each of the four taps, on, volume,
// delay and feedback, with the editor's ranges, steps and words, the files' lines and
// defaults, and the conversion between the table's values and the engine's parameters.
// Portable: the editor, the files, the host tools and other plug-in formats read it.
#pragma once
#include <vector>

#include "common/description.h"
#include "echo/engine.h"

// In the table's order: "type", then "tap1on", "tap1vol", "tap1delay", "tap1feedback",
// "tap2on", ... "tap4feedback".
constexpr int echotaps = 4;
constexpr int echoparametercount = 1 + echotaps * 4;
constexpr int echotypeparameter = 0;
enum class tapfield { on, vol, delay, feedback };
constexpr int echotapparameter(int tap, tapfield f) { return 1 + (tap - 1) * 4 + static_cast<int>(f); }
// The tap and the field of a tap's parameter (any index but the type's).
constexpr int echotapof(int index) { return 1 + (index - 1) / 4; }
constexpr tapfield echofieldof(int index) { return static_cast<tapfield>((index - 1) % 4); }

// The editor's limits of a tap's values: volume and feedback in percent, delay in ms.
constexpr double echovolmax = 200;
constexpr double echodelaymin = 25, echodelaymax = 2000, echodelaystep = 25;
constexpr double echofeedbackmax = 99;

const std::vector<parameter>& echoparameters();
const effectdescription& echodescription();

// The table's value of one parameter in p: the type's list position (-1 for a type that is
// none of the list: silence), 0 or 1 for on, percent for volume and feedback, ms for delay.
// A value the editor sets reads back as the very number it offers (0.29f as 29).
double echovalue(const echoparams& p, int index);
// Sets one parameter in p as the editor does (29 % becomes float(29 / 100.0)); every field
// the table does not name stays. echovalue(setechovalue(v)) gives v back for every value the
// editor offers, and setechovalue(echovalue(p)) leaves the volumes, delays and feedbacks bit for
// bit.
void setechovalue(echoparams& p, int index, double value);

// The plug-ins' table: the one above, then what only the LV2 and VST3 plug-ins offer, which the
// DLL's files, editor and lists never see: each tap's tempo sync ("tap1sync" .. "tap4sync",
// "off" or a note value) and the mix ("mix", percent of the echo's output, 100 the DLL's).
constexpr int echopluginparametercount = echoparametercount + 5;
constexpr int echosyncparameter(int tap) { return echoparametercount + tap - 1; }
constexpr int echomixparameter = echoparametercount + 4;
const std::vector<parameter>& echopluginparameters();

// The delay in ms of a sync value (its list position: 0 off, then 1/1, 1/1 dotted,
// 1/1 triplet, 1/2, ... 1/32 triplet) at a tempo in beats (quarter notes) per minute; a
// negative number when the value is off or none of the list.
double syncedms(int item, double bpm);

// Where each parameter of the table lives in p, in the table's order, for the files.
std::vector<fieldref> echofields(echoparams& p);

std::vector<double> echovalues(const echoparams& p);
void setechovalues(echoparams& p, const std::vector<double>& values);

// The parameters with every value at the table's default of that kind: what reading an empty
// settings file gives (&parameter::filedefault), an empty preset (&parameter::presetdefault),
// or module start (&parameter::startvalue; a type that is none of the list is 0, silence).
echoparams echodefaults(double parameter::*which);

// Module start: echodefaults(&parameter::startvalue), with slot 0 (never read) as tap 1.
echoparams echostartparams();
