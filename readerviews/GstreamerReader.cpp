// SPDX-License-Identifier: MIT
#include "GstreamerReader.h"

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gst/tag/tag.h>

#include <array>
#include <memory>
#include <span>
#include <utility>

#include "PictureFormat.h"
#include "PictureTypeName.h"

namespace readerviews {
namespace {

// Runs GStreamer's discoverer on a file and turns its tag list, first image and duration into a
// ReaderFields. This table pairs each field name with the tag that fills it; track and disc are
// handled apart, because each joins two numeric tags. The tag list belongs to the discoverer's
// info, so it is read in full before the info is released.
constexpr std::array<std::pair<const char*, const char*>, 8> kTextTags = {{
    {"title", GST_TAG_TITLE}, {"artist", GST_TAG_ARTIST}, {"album", GST_TAG_ALBUM},
    {"album_artist", GST_TAG_ALBUM_ARTIST}, {"genre", GST_TAG_GENRE}, {"comment", GST_TAG_COMMENT},
    {"composer", GST_TAG_COMPOSER}, {"date", GST_TAG_DATE_TIME}}};

// Each value of a tag as text: a string, a number, or a date as ISO 8601.
std::vector<std::string> TagTexts(const GstTagList* tags, const char* tag) {
  std::vector<std::string> texts;
  // An absent tag has size 0, so the loop is skipped and the result is empty.
  const guint count = gst_tag_list_get_tag_size(tags, tag);
  for (guint i = 0; i < count; ++i) {
    const GValue* value = gst_tag_list_get_value_index(tags, tag, i);
    // The value's type decides the conversion, as tags may hold different types; a type not listed
    // here is skipped.
    if (G_VALUE_HOLDS_STRING(value)) {
      texts.emplace_back(g_value_get_string(value) ? g_value_get_string(value) : "");
    } else if (G_VALUE_HOLDS_UINT(value)) {
      texts.push_back(std::to_string(g_value_get_uint(value)));
    } else if (G_VALUE_TYPE(value) == GST_TYPE_DATE_TIME) {
      auto* date = static_cast<GstDateTime*>(g_value_get_boxed(value));
      // The returned string is newly allocated and must be freed; g_free accepts null, so no
      // branch is needed below.
      gchar* text = date ? gst_date_time_to_iso8601_string(date) : nullptr;
      if (text != nullptr) texts.emplace_back(text);
      g_free(text);
    } else if (G_VALUE_TYPE(value) == G_TYPE_DATE) {
      const auto* date = static_cast<const GDate*>(g_value_get_boxed(value));
      // Only the year of a plain GDate is kept: 1 May 1999 becomes "1999".
      if (date != nullptr && g_date_valid(date)) texts.push_back(std::to_string(g_date_get_year(date)));
    }
  }
  return texts;
}

// "3" or "3/12": the number and, when the tag list has it, the count.
void AddNumber(const GstTagList* tags, const char* numberTag, const char* countTag, const char* name,
               ReaderFields& fields) {
  guint number = 0, count = 0;
  // Without a number nothing is stored, even if the list has a count.
  if (!gst_tag_list_get_uint(tags, numberTag, &number)) return;
  std::string text = std::to_string(number);
  if (gst_tag_list_get_uint(tags, countTag, &count)) {
    text += '/';
    text += std::to_string(count);
  }
  fields.Values[name].push_back(text);
}

// GStreamer numbers picture types from the front cover on; ID3 has three types before it.
std::string ImageTypeName(const GstStructure* info) {
  gint type = 0;
  if (info == nullptr || !gst_structure_get_enum(info, "image-type", GST_TYPE_TAG_IMAGE_TYPE, &type)) return "";
  // The front cover is 1 in GStreamer and 3 in ID3, hence the shift by 2. Zero and negative
  // values, undefined or none, become type 0.
  return type <= 0 ? PictureTypeName(0) : PictureTypeName(type + 2);
}

std::optional<ReaderCover> FirstImage(const GstTagList* tags) {
  const guint count = gst_tag_list_get_tag_size(tags, GST_TAG_IMAGE);
  GstSample* sample = nullptr;
  // On success the sample is a reference owned by this function, released at the end.
  if (count == 0 || !gst_tag_list_get_sample_index(tags, GST_TAG_IMAGE, 0, &sample)) return std::nullopt;
  ReaderCover cover;
  cover.Count = count;
  cover.Type = ImageTypeName(gst_sample_get_info(sample));
  // The format is the name of the first caps structure, such as "image/jpeg".
  if (GstCaps* caps = gst_sample_get_caps(sample); caps && gst_caps_get_size(caps) > 0)
    cover.Format = gst_structure_get_name(gst_caps_get_structure(caps, 0));
  if (GstBuffer* buffer = gst_sample_get_buffer(sample)) {
    GstMapInfo map;
    // map.data is valid only until the unmap, so the dimensions are read inside this block. If
    // mapping fails, size and dimensions keep their defaults.
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      cover.Bytes = map.size;
      const taglayout::PictureDetails details = taglayout::ReadPictureDetails(std::span(map.data, map.size));
      cover.Width = details.Width;
      cover.Height = details.Height;
      gst_buffer_unmap(buffer, &map);
    }
  }
  // The info, caps and buffer are borrowed from the sample, so this must come after their last
  // use.
  gst_sample_unref(sample);
  return cover;
}

}  // namespace

ReaderFields ReadWithGstreamer(const std::string& path) {
  ReaderFields fields;
  // GStreamer must be initialised before the calls below; a repeated gst_init does nothing.
  gst_init(nullptr, nullptr);
  guint major = 0, minor = 0, micro = 0, nano = 0;
  gst_version(&major, &minor, &micro, &nano);
  fields.Version = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(micro);
  GError* error = nullptr;
  // Each of the three steps runs only if the one before gave a result, so a failure falls through
  // as null with its cause in error. The discoverer gets a timeout of 5 seconds.
  gchar* uri = gst_filename_to_uri(path.c_str(), &error);
  GstDiscoverer* discoverer = uri ? gst_discoverer_new(5 * GST_SECOND, &error) : nullptr;
  GstDiscovererInfo* info = discoverer ? gst_discoverer_discover_uri(discoverer, uri, &error) : nullptr;
  // A result other than OK sets the problem text, but an info that exists is still read below, so
  // partial tags are kept.
  if (info == nullptr || gst_discoverer_info_get_result(info) != GST_DISCOVERER_OK) {
    fields.Problem = std::string("the discoverer could not read the file") + (error ? std::string(": ") + error->message : "");
  }
  if (info != nullptr) {
    if (const GstTagList* tags = gst_discoverer_info_get_tags(info)) {
      for (const auto& [name, tag] : kTextTags) {
        std::vector<std::string> texts = TagTexts(tags, tag);
        // The date-time tag is preferred; the plain date tag is asked only when the first has no
        // value.
        if (texts.empty() && std::string_view(tag) == GST_TAG_DATE_TIME) texts = TagTexts(tags, GST_TAG_DATE);
        if (!texts.empty()) fields.Values[name] = std::move(texts);
      }
      AddNumber(tags, GST_TAG_TRACK_NUMBER, GST_TAG_TRACK_COUNT, "track", fields);
      AddNumber(tags, GST_TAG_ALBUM_VOLUME_NUMBER, GST_TAG_ALBUM_VOLUME_COUNT, "disc", fields);
      fields.Cover = FirstImage(tags);
    }
    const GstClockTime duration = gst_discoverer_info_get_duration(info);
    if (GST_CLOCK_TIME_IS_VALID(duration) && duration > 0) {
      // Clock times are in nanoseconds: 215040000000 becomes 215.04 seconds.
      fields.Seconds = static_cast<double>(duration) / GST_SECOND;
      fields.DurationHow = "as the MPEG audio parser reports it (a Xing or VBRI header, else the bitrate)";
    }
    gst_discoverer_info_unref(info);
  }
  // Cleanup is shared by success and failure, so the pointers that may be null are tested first;
  // g_free needs no test.
  if (error != nullptr) g_error_free(error);
  if (discoverer != nullptr) g_object_unref(discoverer);
  g_free(uri);
  return fields;
}

}  // namespace readerviews
