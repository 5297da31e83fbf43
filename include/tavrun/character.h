/* Character operators and intrinsics. A value is an address and a length, with no terminator; a
 * negative length counts as 0. Only 0x20 is a blank. */
#ifndef TAVRUN_CHARACTER_H
#define TAVRUN_CHARACTER_H

#include "tavrun/api.h"

typedef struct for_string_piece {
  const char* address;
  int64_t length;
} for_string_piece;

static_assert(sizeof(for_string_piece) == 2 * 8, "a piece is two words");

/* The relations of for_cpstr. */
enum {
  FOR_RELATION_GT = 0,
  FOR_RELATION_LT = 1,
  FOR_RELATION_EQ = 2,
  FOR_RELATION_NE = 3,
  FOR_RELATION_GE = 4,
  FOR_RELATION_LE = 5
};

TAVRUN_BEGIN_API

/* The relational operators: 1 or 0. The shorter value counts as padded with blanks, and bytes are
 * ordered as unsigned numbers. An unknown relation is message 8. */
int32_t for_cpstr(const char* s1, int64_t len1, const char* s2, int64_t len2, int64_t relation);
int32_t for_cpstr_gt(const char* s1, int64_t len1, const char* s2, int64_t len2);
int32_t for_cpstr_lt(const char* s1, int64_t len1, const char* s2, int64_t len2);
int32_t for_cpstr_eq(const char* s1, int64_t len1, const char* s2, int64_t len2);
int32_t for_cpstr_ne(const char* s1, int64_t len1, const char* s2, int64_t len2);
int32_t for_cpstr_ge(const char* s1, int64_t len1, const char* s2, int64_t len2);
int32_t for_cpstr_le(const char* s1, int64_t len1, const char* s2, int64_t len2);

/* LLT, LLE, LGT and LGE: -1 or 0. Here bytes are ordered as signed numbers. for__strncmp gives the
 * difference of the first bytes that differ, or 0. */
int32_t for_llt(const char* s1, int32_t len1, const char* s2, int32_t len2);
int32_t for_lle(const char* s1, int32_t len1, const char* s2, int32_t len2);
int32_t for_lgt(const char* s1, int32_t len1, const char* s2, int32_t len2);
int32_t for_lge(const char* s1, int32_t len1, const char* s2, int32_t len2);
int32_t for__strncmp(const char* s1, const char* s2, int32_t len1, int32_t len2);

/* Assignment of a concatenation, and of one value: cut, or padded with blanks (with NUL bytes when
 * `fill_with_nul` is not 0). Sources may overlap the destination. No pieces, no assignment. */
void for_concat(const for_string_piece* pieces, int64_t count, char* to, int64_t to_length);
void for_cpystr(char* to, int64_t to_length, const char* from, int64_t from_length,
                int32_t fill_with_nul);

/* INDEX, SCAN and VERIFY: a position counted from 1, or 0 for none. */
int64_t for_f90_index(const char* text, int32_t length, const char* sub, int32_t sub_length,
                      int32_t back);
int32_t for_index(const char* text, int32_t length, const char* sub, int32_t sub_length);
int32_t for_index_ssll(const char* text, const char* sub, int32_t length, int32_t sub_length);
int32_t for_index_back(const char* text, int32_t length, const char* sub, int32_t sub_length);
int32_t for_f90_scan(const char* text, int32_t length, const char* set, int32_t set_length,
                     int32_t back);
int32_t for_scan_back(const char* text, int32_t length, const char* set, int32_t set_length);
int32_t for_f90_verify(const char* text, int32_t length, const char* set, int32_t set_length,
                       int32_t back);
int32_t for_verify_back(const char* text, int32_t length, const char* set, int32_t set_length);

/* Forward INDEX, SCAN and VERIFY with a position counted from 0, or -1 for none. */
int32_t for_string_index(const char* text, int32_t length, const char* sub, int32_t sub_length);
int32_t for_string_search(const char* text, int32_t length, const char* set, int32_t set_length);
int32_t for_string_verify(const char* text, int32_t length, const char* set, int32_t set_length);

int32_t for_len_trim(const char* text, int32_t length);

/* TRIM, which returns the length of its result, ADJUSTL and ADJUSTR. The caller provides room for
 * the result: `to_length` is not read and nothing is padded. `to` may overlap `from`. */
int32_t for_trim(char* to, int32_t to_length, const char* from, int32_t length);
void for_adjustl(char* to, int32_t to_length, const char* from, int32_t length);
void for_adjustr(char* to, int32_t to_length, const char* from, int32_t length);

/* Copies `from` without its leading and trailing blanks, and a NUL after it. Returns the length
 * without the trailing blanks, but 1 for a value that is all blanks. */
int32_t for__trim(const char* from, int32_t length, char* to);

/* CHAR of the low byte of *code, ICHAR (0 to 255) and LEN. */
void for_char(char* result, int32_t result_length, const int32_t* code);
int32_t for_ichar(const char* character);
int32_t for_length(const char* text, int32_t length);

TAVRUN_END_API

#endif /* TAVRUN_CHARACTER_H */
