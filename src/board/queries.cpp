/*
 * Holds the SQL for the board's entries and builds the two statements that depend on a span. The
 * ranking order appears twice, in table_query() and ahead_query(), and both must agree for an
 * entry's rank to match its place in the table.
 */
#include "board/queries.h"

#define ENTRY_FIELDS "seq, id, initials, sent, frames, three_score, three_frame, ten_score, ten_frame"

const char* const ENTRY_COLUMNS = ENTRY_FIELDS;
const char* const INSERT_ENTRY =
    "INSERT INTO games (id, bytes_hash, initials, sent, frames, score, level, three_score, three_frame,"
    " ten_score, ten_frame, replay, token_hash) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)"
    " ON CONFLICT DO NOTHING RETURNING seq";
const char* const SELECT_BY_HASH = "SELECT " ENTRY_FIELDS " FROM games WHERE bytes_hash = $1";
const char* const SELECT_REPLAY = "SELECT replay FROM games WHERE id = $1 AND hidden = 0";
const char* const SELECT_TOKEN = "SELECT token_hash FROM games WHERE id = $1";
const char* const DELETE_ENTRY = "DELETE FROM games WHERE id = $1";
const char* const SET_HIDDEN = "UPDATE games SET hidden = $1 WHERE id = $2";
const char* const COUNT_SHOWN = "SELECT COUNT(*) FROM games WHERE hidden = 0";
const char* const SELECT_VERSION = "SELECT COALESCE(MAX(version), 0) FROM board_schema";

namespace {

const char* span_prefix(int span)
{
    // Only these two fixed words enter the SQL; a span other than 10 reads as three.
    return span == 10 ? "ten" : "three";
}

}  // namespace

std::string table_query(int span)
{
    std::string s = span_prefix(span);
    return "SELECT " ENTRY_FIELDS " FROM games WHERE hidden = 0 ORDER BY " + s + "_score DESC, " + s +
           "_frame, seq LIMIT $1 OFFSET $2";
}

std::string ahead_query(int span)
{
    // Higher score, then earlier frame, then lower seq. For score 500, frame 90, seq 7, entries
    // (600, 95, 8) and (500, 80, 9) are ahead, (500, 90, 9) is not.
    std::string s = span_prefix(span);
    return "SELECT COUNT(*) FROM games WHERE hidden = 0 AND (" + s + "_score > $1 OR (" + s + "_score = $1 AND (" +
           s + "_frame < $2 OR (" + s + "_frame = $2 AND seq < $3))))";
}
