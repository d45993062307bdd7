// The dialog forms of the shell in the translation dump: each form joins the dump under its
// class name with a maker that builds the form with neutral arguments (empty texts, no object,
// defaults) and reads its texts, as the editor builds every form once to dump them.
#pragma once

// Joins every dialog form of the shell; LeaveFormsDump takes them out again.
void JoinFormsDump();
void LeaveFormsDump();
