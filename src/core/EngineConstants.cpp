/*
 * Holds the rate, filter and buffer values the engine shares, and recomputes the rate-dependent
 * ones together. Their literals equal what setEngineSampleRate gives for 48000 Hz, so they agree
 * with each other before its first call.
 */
#include "EngineConstants.h"

// Literal start values: other files read them during their own static initialisation.
float gFS = 48000.0f;
const int gBLOCKSIZE = 256;
int gUPSAMPLERATE = 6;
const int gUPSAMPTAPS = 24;
float gTS = 1.0f / 48000.0f;
int gDNSAMPTAPS = 6 * 24;
float gRECIPUS = static_cast<float> (1.0 / 6.0);
const int gCOMPBUFFSIZE = 2048;
const int gCHORUSBUFFSIZE = 2048;
const int gCHORUSFIXEDSIZE = 4096;
const int gFLANGERBUFFSIZE = 1024;
const int gFLANGERFIXEDSIZE = 512;
const int gROTARYBUFFSIZE = 256;
const int gPITCHBUFFSIZE = 8192;
const float gGAINOFFSET = 0.1f;

void setEngineSampleRate (double sampleRate) noexcept
{
    gFS = static_cast<float> (sampleRate);
    gTS = 1.0f / gFS;
    // Chosen first, since the two values below derive from it. At 96000 Hz the factor 3 gives the
    // same up-sampled rate, 288000 Hz, as 6 does at 48000 Hz, with 72 down-sampling taps.
    gUPSAMPLERATE = sampleRate > 48000.0 ? 3 : 6;
    gDNSAMPTAPS = gUPSAMPLERATE * gUPSAMPTAPS;
    gRECIPUS = static_cast<float> (1.0 / static_cast<double> (gUPSAMPLERATE));
}

float gInterpCutoff = 2.0f / 3.0f;
float gDecimCutoff = 2.0f / 3.0f;
bool gTestInterp = false;
bool gTestInterpIR = false;

int gQOR_FX_TAVO_NUM_CABS_FACTORY = 70;
int gQOR_FX_TAVO_NUM_CABS_USER = 50;
int gQOR_FX_TAVO_NUM_CABS_TOTAL = 120;
std::atomic<int> gQOR_FX_PROFILING_NOW { 0 };

char gXMLConfigName[256] = {};
char gStatusText[256] = {};

const char* getEditorVersionString() noexcept
{
    return "1.1.317";
}
