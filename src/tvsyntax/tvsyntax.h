#ifndef TVSYNTAX_H
#define TVSYNTAX_H
/* Word lists of TvBasic for the editor's keyword sets: zero-terminated,
   lower-case words separated by single spaces, valid for the life of the
   process. */

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define TVSYNTAX_API __declspec(dllexport)
#else
#define TVSYNTAX_API __attribute__((visibility("default")))
#endif

/* Keyword set 0: statements, declarations, operators, functions. */
TVSYNTAX_API const char* TvSyntax_GetLangWords(void);
/* Keyword set 1: the controller's commands, axis parameters, IO and registers. */
TVSYNTAX_API const char* TvSyntax_GetSysCmdWords(void);

#ifdef __cplusplus
}
#endif

#endif
