#include "framework/json_nesting.h"

namespace framework {

namespace {

// nlohmann::json's own reader of a whole document, counting how deep it is.
// sax_parse calls the members of this type, so these hide the base's.
class NestingBoundedReader : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  explicit NestingBoundedReader(nlohmann::json& root)
      : json_sax_dom_parser(root, /*allow_exceptions=*/false) {}

  bool start_object(std::size_t elements) {
    return enter() && json_sax_dom_parser::start_object(elements);
  }
  bool start_array(std::size_t elements) {
    return enter() && json_sax_dom_parser::start_array(elements);
  }
  bool end_object() {
    --m_depth;
    return json_sax_dom_parser::end_object();
  }
  bool end_array() {
    --m_depth;
    return json_sax_dom_parser::end_array();
  }

  bool too_deep() const { return m_too_deep; }

 private:
  bool enter() {
    if (++m_depth <= kMaxJsonNesting) return true;
    m_too_deep = true;
    return false;
  }

  std::size_t m_depth = 0;
  bool m_too_deep = false;
};

}  // namespace

base::Result<nlohmann::json> parse_json_within_nesting(std::string_view text) {
  nlohmann::json root;
  NestingBoundedReader reader(root);
  const bool parsed = nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json,
                                                /*strict=*/true);
  if (reader.too_deep()) return base::err(kNestedTooDeeply);
  if (!parsed || reader.is_errored()) return base::err("not JSON");
  return root;
}

}  // namespace framework
