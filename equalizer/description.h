// velbrin's parameters, each named once: the three band gains, the mid frequency, the order,
// the type and the output gain, with the editor's ranges, steps and words, the files' lines
// and defaults, and the conversion between the table's values and the parameters, whose gains
// and mid frequency are held as the editor's texts. Portable: the editor, the files, the host
// tools and other plug-in formats read it.
#pragma once
#include <vector>

#include "common/description.h"
#include "equalizer/params.h"

// In the table's order: "low", "mid", "high", "midfreq", "order", "type", "gain".
constexpr int eqparametercount = 7;
enum eqparameter : int { eqlow, eqmid, eqhigh, eqmidfreq, eqorder, eqtype, eqgain };

// The editor's limits: each gain -eqgainlimit .. eqgainlimit dB in steps of 1, the mid
// frequency in Hz, the order (sections per cascade) 1 .. eqmaxorder.
constexpr double eqgainlimit = 20;
constexpr double eqmidfreqmin = 500, eqmidfreqmax = 2000, eqmidfreqstep = 25;
constexpr int eqmaxorder = 5;

const std::vector<parameter>& eqparameters();
const effectdescription& eqdescription();

// The table's value of one parameter in p: dB or Hz as its text reads (an unreadable or empty
// text reads as 0), the order itself, the type's list position (a type the filter bank treats
// as "equal" reads as 1).
double eqvalue(const eqparams& p, int index);
// Sets one parameter in p as the editor's choice of it does: the text ("-6", "800") and the
// number that follows from it, or the order, or the type. A value the editor offers gives the
// editor's very text, and eqvalue gives it back.
void seteqvalue(eqparams& p, int index, double value);

// seteqvalue without the text: only the numbers that follow from it (lowg, midg, highg,
// midfreq, outgain), or the order, or the type, exactly as seteqvalue sets them. It allocates
// nothing, for a caller on the audio side that designs from the numbers alone.
void seteqnumber(eqparams& p, int index, double value);

// A fresh LV2 or VST3 plug-in's value: flat, type equal with every gain at 0 dB, passing
// the input through; otherwise the table's file default.
double eqplugindefault(int index);

// The text that holds a gain or the mid frequency (index one of eqlow, eqmid, eqhigh,
// eqmidfreq, eqgain).
std::string& eqtextof(eqparams& p, int index);
const std::string& eqtextof(const eqparams& p, int index);

// Where each parameter of the table lives in p, in the table's order, for the files: the
// gains' and the mid frequency's texts, the order and the type.
std::vector<fieldref> eqfields(eqparams& p);

std::vector<double> eqvalues(const eqparams& p);
void seteqvalues(eqparams& p, const std::vector<double>& values);

// The parameters at what reading an empty settings file (&parameter::filedefault) or preset
// (&parameter::presetdefault) gives, the numbers following from the texts.
eqparams eqdefaults(double parameter::*which);

// Module start: no texts (a gain of 1.0 and a mid frequency of 0 once the numbers follow from
// them), outgain 1.0, order 1, type 2; the other numbers 0. The table's start values say the
// same: the texts' start is none of the editor's values.
eqparams eqstartparams();
