#pragma once

// Process-wide constants and status buffers shared by both unit models, the central state object and the MIDI layer.
// The rate-dependent values follow the rate the central state object is prepared for (48000 Hz until then; written on
// the message thread while processing is suspended); the step size and the rest are fixed. The buffers change on the
// message thread only.

#include <atomic>

extern float gFS;                     // engine sample rate, Hz (48000 until prepared for another rate)
extern const int gBLOCKSIZE;          // engine step, samples (256): any device block is processed in such steps
extern int gUPSAMPLERATE;             // up-sampling factor (6; 3 above 48000 Hz)
extern const int gUPSAMPTAPS;         // up-sampling filter taps per phase (24)
extern float gTS;                     // sample period, seconds (1 / gFS)
extern int gDNSAMPTAPS;               // down-sampling filter taps (gUPSAMPLERATE * gUPSAMPTAPS, 144 at 48000 Hz)
extern float gRECIPUS;                // 1 / gUPSAMPLERATE, computed in double

/** Sets gFS, gTS, gUPSAMPLERATE, gDNSAMPTAPS and gRECIPUS for a sample rate in Hz. Message thread, while processing
    is suspended; the unit models must then be resized. */
void setEngineSampleRate (double sampleRate) noexcept;
extern const int gCOMPBUFFSIZE;       // compressor buffer, samples (2048)
extern const int gCHORUSBUFFSIZE;     // chorus buffer, samples (2048)
extern const int gCHORUSFIXEDSIZE;    // chorus fixed delay, samples (4096)
extern const int gFLANGERBUFFSIZE;    // flanger buffer, samples (1024)
extern const int gFLANGERFIXEDSIZE;   // flanger fixed delay, samples (512)
extern const int gROTARYBUFFSIZE;     // rotary buffer, samples (256)
extern const int gPITCHBUFFSIZE;      // pitch buffer, samples (8192)
extern const float gGAINOFFSET;       // gain offset of the unit models' gain stages (0.1)

extern float gInterpCutoff;           // interpolation filter cut-off, fraction of Nyquist (2/3)
extern float gDecimCutoff;            // decimation filter cut-off, fraction of Nyquist (2/3)
extern bool gTestInterp;              // interpolation test switch, debug settings only
extern bool gTestInterpIR;            // interpolation impulse-response test switch, debug settings only

extern int gQOR_FX_TAVO_NUM_CABS_FACTORY; // 70 until a parameter profile sets it
extern int gQOR_FX_TAVO_NUM_CABS_USER;    // 50 until a parameter profile sets it
extern int gQOR_FX_TAVO_NUM_CABS_TOTAL;   // 120 until a parameter profile sets it
extern std::atomic<int> gQOR_FX_PROFILING_NOW; // 1 while a second-generation profile run is under way

extern char gXMLConfigName[256]; // name of the loaded model configuration, NUL-terminated
extern char gStatusText[256];    // connection and transfer status line, UTF-8, NUL-terminated

/** The editor's version as text, "1.1.317". */
const char* getEditorVersionString() noexcept;
