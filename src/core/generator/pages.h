// The page builders of a generation run: the shared page parts, the storefront
// with its category listing, category pages, sub category pages and item lists,
// item pages with their add-to-cart forms, and the order form pages.
#ifndef WARELOOM_CORE_GENERATOR_PAGES_H_
#define WARELOOM_CORE_GENERATOR_PAGES_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/generator/generation.h"
#include "core/generator/item_options.h"
#include "core/generator/order_scripts.h"

namespace wareloom {

class PageBuilder {
 public:
  explicit PageBuilder(GenerationRun& run);

  // The storefront's search form (empty where none is shown). Built before the
  // order forms: in preview mode a search form gets a placeholder results page.
  void BuildSearchForm();
  // The order form pages and, in preview mode, the placeholder pages.
  // False when a missing template ends the run.
  bool WriteOrderForms();
  // Reads the four page templates and prepares the head data and the
  // navigation bars that every later page takes.
  void ReadTemplates();
  // The storefront listing, generating every category on the way.
  // `guard` runs each category's generation under the run's error prompt and
  // returns false when the run must end.
  using Guard = std::function<bool(const std::function<void()>&)>;
  bool BuildStorefrontListing(const std::vector<Row>& categories, const Guard& guard);
  // Writes the storefront page with the listing built last; written after every
  // other page, so that a run that stops early keeps the previous storefront.
  void WriteStorefront();

  // The enabled rows of the run.
  std::vector<Row> EnabledCategories();

  // The pages written so far (or kept, where unchanged) that the order script
  // may deliver, and the items they offer.
  const DeliveredPages& delivered() const { return delivered_; }

 private:
  enum class Page { kCatalog, kItem };

  std::string ImagePrefix(Page page) const;
  std::string PageUrl(std::string_view target, Page from) const;
  std::string Breadcrumb(Page from, const Row* category, const Row* sub_category) const;
  std::string HeadData(std::string_view title) const;
  std::string BodyTag(Field background_field, Page page) const;
  std::string HeaderGraphic(Field header_field, Field alt_field, Page page) const;
  // What every page shares: the head with its title, the body tag with the
  // page's background and the margins, and the header graphic.
  struct PageFrame {
    Field background;
    Field header;
    Field header_alt;
    Page page;
  };
  std::string Framed(std::string page, std::string_view title, const PageFrame& frame) const;
  std::string BrandingIcon(Page page) const;
  std::string BrandingFooter(Page page, int cell_padding) const;
  std::string NewIcon(Page page) const;
  std::string Price(double price) const;
  std::string ReadTemplate(const std::string& name) const;
  std::string NavigationBar(bool page_bar, bool item_bar) const;
  std::string Font(std::string_view size) const;
  std::string DescriptionText(std::string_view text, std::string_view close) const;
  std::string CatalogScriptUrl() const;
  bool Cancelled();

  std::string CategoryEntry(const Row& category);
  void AppendStorefrontEntry(const Row& category, std::string_view cell_start);
  void GenerateCategoryPage(const Row& category);
  void GenerateSubCategoryPage(const Row& category, const Row& sub_category);
  std::string BuildItemList(const Row& category, const Row* sub_category);
  std::string BuildAddToCartForm(bool item_page, const Row& item, const std::string& category,
                                 const std::string& sub_category) const;
  void GenerateItemPage(const Row& category, const Row* sub_category, const Row& item,
                        const std::vector<ItemOption>& options);
  std::string OrderFieldRows(bool initial_form, std::string_view size) const;

  GenerationRun& run_;
  Catalog& catalog_;
  const Preferences& prefs_;
  std::string ext_;
  std::string storefront_name_;
  std::string image_base_url_;
  std::string script_;
  std::string label_size_;
  std::string description_size_;
  std::string item_order_;
  bool sort_sub_categories_ = true;

  std::string search_form_;
  std::string form_action_;
  std::string meta_;
  std::string storefront_bar_, page_bar_, item_bar_;
  std::string index_template_, cat_template_, subcat_template_, item_template_;
  std::string listing_;
  DeliveredPages delivered_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_GENERATOR_PAGES_H_
