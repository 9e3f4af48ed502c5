# Writes OUTPUT, a C++ source holding the files of FILES (a |-list) by name, so that the board
# carries its page and the site's types wherever it is installed. Run with cmake -P.
string(REPLACE "|" ";" FILES "${FILES}")
set(body "#include \"board/embedded.h\"\n\nnamespace {\n\n")
set(table "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME)
  file(READ "${file}" content HEX)
  string(LENGTH "${content}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," content "${content}")
  string(APPEND body "const unsigned char FILE_${index}[] = {${content}0};\n")
  string(APPEND table "    {\"${name}\", FILE_${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "const EmbeddedFile FILES[] = {\n${table}    {nullptr, nullptr, 0},\n};\n\n}  // namespace\n\n")
string(APPEND body "const EmbeddedFile* embedded_file(const std::string& name)\n{\n"
  "    for (const EmbeddedFile* f = FILES; f->name; ++f)\n"
  "        if (name == f->name)\n"
  "            return f;\n"
  "    return nullptr;\n}\n")
file(WRITE "${OUTPUT}.new" "${body}")
configure_file("${OUTPUT}.new" "${OUTPUT}" COPYONLY)
file(REMOVE "${OUTPUT}.new")
