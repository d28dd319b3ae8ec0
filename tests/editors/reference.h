// The engines themselves, linked into the test host beside the DLLs, fed the parameters a
// user's choice should give: each effect's one instance, as its DLL holds it.
#pragma once
struct echoparams;
struct eqparams;

// The echo: the parameters as one update, then one sample.
void echoreference(const echoparams& p);
float echosample(float x);

// The equalizer: the parameters (numbers from their texts) and a new design, or only the
// output gain with the filters' memory kept; then one sample.
void eqreference(const eqparams& p);
void eqreferencegain(const eqparams& p);
float eqsample(float x);
