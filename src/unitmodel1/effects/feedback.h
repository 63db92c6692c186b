#pragma once

// First-generation feedback loop: the send (ID 142, type code 23), where the signal is taken, and the return
// (ID 143, type code 24), where it enters again with the common mixer group. Both use the bare block header; the
// send has no parameters and an empty setter. No audio passes. Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"

namespace PROTOCOL1
{
enum FEEDBACKPARAM : int
{
    FEEDBACK_MIX = 0,
    FEEDBACK_LEVEL,
    FEEDBACK_PAN,
    FEEDBACK_BYPASSMODE,
    FEEDBACK_GLOBALMIX,
    FEEDBACK_BYPASS,
    FEEDBACK_NUMPARAMS,
    FEEDBACK_MIXCTRL = 200,
    FEEDBACK_LEVELCTRL,
    FEEDBACK_PANCTRL,
};

extern BLOCK feedsend;
extern BLOCK feedreturn;

void fbsend_set (void* block, int index, int action, float value) noexcept;
void fbsend_init (BLOCK* b) noexcept;
void fbsend_resize (BLOCK* b) noexcept;
void fbsend_destroy (BLOCK* b) noexcept;
int fbsend_gui (void* block, int message) noexcept;

void fbreturn (void* block) noexcept;
void fbreturn_set (void* block, int index, int action, float value) noexcept;
void fbreturn_update (BLOCK* b, int action) noexcept;
void fbreturn_init (BLOCK* b) noexcept;
void fbreturn_resize (BLOCK* b) noexcept;
void fbreturn_destroy (BLOCK* b) noexcept;
int fbreturn_gui (void* block, int message) noexcept;

/** The bypass-mode and global-mix names of the return; nullptr otherwise. */
const char* fbreturn_valueName (int parameter, int raw) noexcept;

void feedback_register() noexcept;
} // namespace PROTOCOL1
